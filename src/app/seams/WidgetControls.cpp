/*
 * Drives the main window's widgets by name: the constructor builds one table of named objects, and
 * the methods look a control up there and cast it to the kind they need. Traffic lines take a
 * slower path: appendDebugLine queues them, and flushDebugLines hands the queue to the debug view
 * when the timer fires, or earlier from processEvents and wait. Reading the debug text therefore
 * has to add what is still queued, and replacing that text drops the queue.
 */
#include "app/seams/WidgetControls.h"
#include "platform/QtColour.h"
#include "platform/ResponsiveDelay.h"

#include "app/widgets/FindControl.h"
#include "app/widgets/GraphImageView.h"
#include "app/widgets/TrafficView.h"
#include "core/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>

namespace korvane {

namespace {
// A burst of point frames asks for event processing after every frame; a few milliseconds
// apart is as responsive to the operator and keeps the burst itself fast.
constexpr qint64 EventsEveryMs = 5;
// While the event loop runs, a queued line waits about this long at most, so the timer causes no
// more than some 33 batches a second (1000 / 30).
constexpr int DebugFlushMs = 30;

// setColor without a colour group sets the active, inactive and disabled groups alike, so a
// disabled control shows the colour too.
void setColour(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, ColourValue colour) {
    QPalette palette = widget->palette();
    for (const auto role : roles)
        palette.setColor(role, toQColor(colour));
    widget->setPalette(palette);
}
} // namespace

// The table is a snapshot of raw pointers: a control added later is not found, and the controls
// must live as long as this object uses them. When objects share a name, the first one found keeps
// it.
WidgetControls::WidgetControls(QMainWindow &window) : window_(window) {
    for (QObject *control : window.findChildren<QObject *>())
        if (!control->objectName().isEmpty() && !controls_.contains(control->objectName()))
            controls_.insert(control->objectName(), control);
    statusPanel_ = find<QLabel>(names::statusPanel(1));
    debugMemo_ = find<TrafficView>(names::DebugMemo);
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(DebugFlushMs);
    QObject::connect(&flushTimer_, &QTimer::timeout, &flushTimer_, [this] { flushDebugLines(); });
}

// For an unknown name the hash yields null and qobject_cast passes null on, so an absent control
// and one of the wrong kind end in the same throw.
template <typename W> W *WidgetControls::find(const QString &name) const {
    if (auto *control = qobject_cast<W *>(controls_.value(name))) return control;
    throw MissingControl(window_, name, W::staticMetaObject.className());
}

GraphImageView *WidgetControls::image(int n) const {
    return find<GraphImageView>(names::graphImage(n));
}

void WidgetControls::setText(const QString &name, const QString &text) {
    QWidget *widget = find(name);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (widget == debugMemo_) {
        pendingLines_.clear(); // queued lines belong before the new text
        debugMemo_->lines().clear();
        if (!text.isEmpty())
            debugMemo_->lines().appendLines(text.split(u'\n'), QDateTime::currentMSecsSinceEpoch());
    }
}

QString WidgetControls::text(const QString &name) const {
    const QWidget *widget = find(name);
    if (auto *label = qobject_cast<const QLabel *>(widget)) return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(widget)) return group->title();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget)) return edit->text();
    if (widget == debugMemo_) {
        // A const method cannot flush, so the queue is added to the returned copy: "a\nb" shown
        // and "c" queued give "a\nb\nc".
        QString all = debugMemo_->lines().shownText();
        if (!pendingLines_.isEmpty())
            all += (all.isEmpty() ? QString() : QStringLiteral("\n")) + pendingLines_.join(u'\n');
        return all;
    }
    return {};
}

// Labels, buttons and edit boxes take their text colour from different palette roles; setting all
// three avoids a test for the kind.
void WidgetControls::setFontColour(const QString &name, ColourValue colour) {
    setColour(find(name), {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}, colour);
}

void WidgetControls::setBackground(const QString &name, ColourValue colour) {
    QWidget *widget = find(name);
    // Without this a child widget such as a label leaves its background unpainted and the new
    // Window colour would not show.
    widget->setAutoFillBackground(true);
    setColour(widget, {QPalette::Window}, colour);
}

void WidgetControls::setEnabled(const QString &name, bool enabled) {
    find(name)->setEnabled(enabled);
}

void WidgetControls::setChecked(const QString &name, bool checked) {
    find<QAbstractButton>(name)->setChecked(checked);
}

bool WidgetControls::isChecked(const QString &name) const {
    return find<QAbstractButton>(name)->isChecked();
}

// Lowering the maximum below the current position moves the slider as well: at position 80, a
// maximum of 50 gives 50 and emits valueChanged.
void WidgetControls::setSliderMaximum(const QString &name, int maximum) {
    find<QAbstractSlider>(name)->setMaximum(maximum);
}

// setValue clamps to the range and emits valueChanged only on a real change, as the
// change handling of the load sliders expects.
void WidgetControls::setSliderPosition(const QString &name, int position) {
    find<QAbstractSlider>(name)->setValue(position);
}

int WidgetControls::sliderPosition(const QString &name) const {
    return find<QAbstractSlider>(name)->value();
}

int WidgetControls::currentIndex(const QString &name) const {
    const QWidget *widget = find(name);
    if (auto *list = qobject_cast<const QComboBox *>(widget)) return list->currentIndex();
    if (auto *pages = qobject_cast<const QTabWidget *>(widget)) return pages->currentIndex();
    return -1;
}

void WidgetControls::setCurrentIndex(const QString &name, int index) {
    QWidget *widget = find(name);
    if (auto *list = qobject_cast<QComboBox *>(widget))
        list->setCurrentIndex(index);
    else if (auto *pages = qobject_cast<QTabWidget *>(widget))
        pages->setCurrentIndex(index);
}

int WidgetControls::currentSheetTag(const QString &pageControl) const {
    const QWidget *sheet = find<QTabWidget>(pageControl)->currentWidget();
    // The result is 0 both when there is no current page and when the page has no "tag" property.
    return sheet ? sheet->property("tag").toInt() : 0;
}

void WidgetControls::setTimer(const QString &name, int interval, bool enabled) {
    QTimer *timer = find<QTimer>(name);
    // On a running timer a new call begins the period afresh, so repeated calls closer together
    // than the interval keep it from firing.
    timer->setInterval(interval);
    // A timer of interval 0 never fires here, where a QTimer would fire on every loop pass.
    if (enabled && interval > 0)
        timer->start();
    else
        timer->stop();
}

void WidgetControls::setStatusText(const QString &text) {
    statusPanel_->setText(text);
    // Several runs ended at once say more than the panel's width holds.
    statusPanel_->setToolTip(text);
}

void WidgetControls::appendDebugLine(const QString &line) {
    pendingLines_.append(line);
    // A running timer is left alone: restarting it for each line would postpone the flush for as
    // long as a burst lasts.
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void WidgetControls::flushDebugLines() {
    flushTimer_.stop();
    if (pendingLines_.isEmpty()) return;
    // The whole batch gets the time of the flush, not the time at which each line was queued.
    debugMemo_->lines().appendLines(pendingLines_, QDateTime::currentMSecsSinceEpoch());
    pendingLines_.clear();
}

void WidgetControls::processEvents() {
    // The first call has no valid timer and goes through. Later calls within 5 ms of the last
    // completed pass return without flushing either, leaving queued lines to the timer or a later
    // call.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < EventsEveryMs) return;
    flushDebugLines();
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

void WidgetControls::wait(uint32_t ms) {
    flushDebugLines();
    ResponsiveDelay(ms);
}

QSize WidgetControls::windowSize() const {
    return window_.size();
}

void WidgetControls::setWindowSize(const QSize &size) {
    window_.resize(size);
    sinceEvents_.invalidate(); // the resize must be handled by the next processEvents, not skipped
}

QSize WidgetControls::controlSize(const QString &name) const {
    return find(name)->size();
}

void WidgetControls::placeGraphImage(int n, const QSize &size) {
    GraphImageView *view = image(n);
    // The position is relative to the view's parent, so the image fills the parent from its top
    // left corner.
    view->setGeometry(QRect(QPoint(0, 0), size));
    view->imageChanged();
}

void WidgetControls::graphImageChanged(int n) {
    image(n)->imageChanged();
}

} // namespace korvane
