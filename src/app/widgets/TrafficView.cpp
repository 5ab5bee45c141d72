/*
 * Paints the model's rows straight onto the viewport, with the scroll bars as the only record of
 * position: the vertical one counts rows, the horizontal one pixels. Model signals do not repaint
 * at once; rowsChanged folds them into a single deferred update of scroll bars and viewport. The
 * widest line's pixel width is cached, and dropped when the model or the font changes.
 */
#include "app/widgets/TrafficView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace korvane {

namespace {
constexpr int Margin = 3;
} // namespace

TrafficView::TrafficView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Bars that are always present keep the viewport's size independent of the ranges computed
    // from it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Rows arrive in batches; the scroll bars follow once per pass of the event loop.
    for (auto signal : {&TrafficModel::rowsInserted, &TrafficModel::rowsRemoved})
        connect(&model_, signal, this, &TrafficView::rowsChanged);
    connect(&model_, &TrafficModel::modelReset, this, &TrafficView::rowsChanged);
    connect(&model_, &TrafficModel::widestLineChanged, this, &TrafficView::rowsChanged);
    // The widest line changes only with these; dropped rows may have held it.
    const auto remeasure = [this] { contentWidth_ = -1; };
    connect(&model_, &TrafficModel::widestLineChanged, this, remeasure);
    connect(&model_, &TrafficModel::modelReset, this, remeasure);
    connect(&model_, &TrafficModel::rowsRemoved, this, remeasure);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

int TrafficView::rowHeight() const {
    return fontMetrics().height() + 1;
}

int TrafficView::visibleRows() const {
    // Counts whole rows: a viewport 100 pixels high with rows of 16 holds 6. The minimum of 1
    // keeps the page step usable in a very low view.
    return std::max(1, viewport()->height() / rowHeight());
}

int TrafficView::firstVisibleRow() const {
    return verticalScrollBar()->value();
}

int TrafficView::contentWidth() const {
    // A negative width means it must be measured again; the margin counts on both sides.
    if (contentWidth_ < 0) contentWidth_ = fontMetrics().horizontalAdvance(model_.widestLine()) + 2 * Margin;
    return contentWidth_;
}

void TrafficView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) contentWidth_ = -1;
    QAbstractScrollArea::changeEvent(event);
}

void TrafficView::rowsChanged() {
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so a change made during the update schedules another one.
        updatePending_ = false;
        updateScrollBars();
        viewport()->update();
    });
}

void TrafficView::updateScrollBars() {
    QScrollBar *rows = verticalScrollBar();
    // With 1000 rows and 20 visible the last position is 980, which puts the final row at the
    // bottom.
    rows->setRange(0, std::max(0, model_.rowCount() - visibleRows()));
    rows->setPageStep(visibleRows());
    // Must follow setRange, since the value is clamped to the range. While following, any update
    // returns the view to the end.
    if (follow_) rows->setValue(rows->maximum());
    QScrollBar *columns = horizontalScrollBar();
    columns->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    columns->setPageStep(viewport()->width());
    columns->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void TrafficView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TrafficView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = rowHeight();
    const int ascent = fontMetrics().ascent();
    const int x = Margin - horizontalScrollBar()->value();
    const int first = firstVisibleRow();
    // The extra row fills the partly visible strip at the bottom. The model's count is asked
    // afresh because rows may have gone since the scroll bars were last set.
    const int last = std::min(model_.rowCount(), first + visibleRows() + 1);
    for (int row = first; row < last; ++row)
        painter.drawText(x, (row - first) * height + ascent, model_.line(row));
}

void TrafficView::bindControls(QLineEdit *filter, QAbstractButton *follow, QAbstractButton *pause,
                               QAbstractButton *times) {
    connect(filter, &QLineEdit::textChanged, this, [this](const QString &text) { model_.setFilter(text); });
    // Set before connecting, so the starting state does not run the handler.
    follow->setChecked(follow_);
    connect(follow, &QAbstractButton::toggled, this, [this](bool on) {
        follow_ = on;
        // Jumps to the end at once instead of waiting for the next line.
        if (on) updateScrollBars();
    });
    connect(pause, &QAbstractButton::toggled, this, [this](bool on) { model_.setPaused(on); });
    connect(times, &QAbstractButton::toggled, this, [this](bool on) { model_.setShowTimes(on); });
}

} // namespace korvane
