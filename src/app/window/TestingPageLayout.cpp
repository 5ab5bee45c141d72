/*
 * Builds the controls of the testing page at fixed pixel positions: channel columns, transient and
 * auto-testing boxes, status groups and the progress bar. buildTestingPage() calls one builder per
 * area, and each places its boxes or bar on the page. No signals are connected here; the controls
 * get object names, by which code such as UnitReportView finds them. No layout manager is at work,
 * so a changed size or position has to be matched by hand in the neighbouring rectangles.
 */
#include "app/widgets/FindControl.h"
#include "app/widgets/LayoutHelpers.h"
#include "app/window/LayoutAreas.h"
#include "core/Channels.h"
#include "core/Colour.h"
#include "core/ControlNames.h"
#include "platform/QtColour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

namespace korvane::layout {

namespace {

constexpr int ColumnWidth = 57;
// Two pixels more than the width, which leaves the gap between columns. Column n starts at 6 + (n
// - 1) * 59: column 2 at 65, and an eleventh would span 596 to 653, still inside the 660 wide box.
constexpr int ColumnPitch = 59;

// One channel column: readings and verdict on top, then the load slider, edit box, "Set" and
// the estimated power.
void buildChannelColumn(QWidget *parent, int n) {
    auto *box = group(parent, names::channelGroup(n), QString::fromLatin1(railName(n)),
                      QRect(6 + (n - 1) * ColumnPitch, 18, ColumnWidth, 446));
    // The name is a function because the object name depends on the channel; the text is only the
    // starting content.
    struct Reading {
        QString (*name)(int channel);
        const char *text;
    };
    const Reading readings[] = {{names::voltageLabel, "0 V"},
                                {names::currentLabel, "0 A"},
                                {names::powerLabel, "0 W"},
                                {names::noiseLevelLabel, "0 mV"},
                                {names::noiseFrequencyLabel, "0 kHz"},
                                {names::verdictLabel, "PASS"}};
    // Six rows of 15 pixels run from 16 to 106, just above the slider at 110. A seventh reading
    // would overlap it.
    int y = 16;
    for (const auto &r : readings) {
        label(box, r.name(n), QString::fromLatin1(r.text), QRect(3, y, ColumnWidth - 5, 15));
        y += 15;
    }
    // Looked up by name among the labels just made, so this has to come after the loop.
    auto *verdict = child<QLabel>(*box, names::verdictLabel(n));
    setBold(verdict);
    QPalette palette = verdict->palette();
    palette.setColor(QPalette::WindowText, toQColor(Green));
    verdict->setPalette(palette);

    // The parent given to the constructor owns the slider and deletes it, as with the other
    // widgets made with new here.
    auto *bar = new QSlider(Qt::Vertical, box);
    bar->setObjectName(names::loadBar(n));
    bar->setGeometry(15, 110, 28, 262);
    bar->setTickPosition(QSlider::TicksBothSides);
    bar->setTickInterval(5);
    bar->setPageStep(5);
    // Position 0 is the top end (the channel's maximum current); keys follow the look.
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
    bar->setRange(0, 10);
    // With the look inverted, 10 is the bottom end, so the handle starts opposite the maximum
    // current and agrees with the 0 in the edit box.
    bar->setValue(10);

    edit(box, names::loadEdit(n), QStringLiteral("0"), QRect(4, 376, ColumnWidth - 8, 20));
    // The tag is the channel number, counted from 1 as in the object names.
    setTag(button(box, names::setLoadButton(n), QStringLiteral("Set"), QRect(4, 400, ColumnWidth - 8, 22)),
           n);
    label(box, names::estimatedPowerLabel(n), QStringLiteral("0 W"), QRect(3, 426, ColumnWidth - 5, 15));
}

void buildManualLoading(QWidget *page) {
    auto *box = group(page, names::ManualGB, QStringLiteral("Manual loading"), QRect(4, 2, 660, 510));
    for (int n = 1; n <= ChannelCount; ++n)
        buildChannelColumn(box, n);
    // The columns end at 18 + 446 = 464, so the two buttons at 474 clear them.
    button(box, names::bSetAll, QStringLiteral("SET ALL 0"), QRect(6, 474, 150, 26));
    button(box, names::bLowLoad, QStringLiteral("LOW LOAD ( 1A )"), QRect(162, 474, 150, 26));
}

void buildTransientResponse(QWidget *page) {
    auto *box = group(page, names::TRGB, QStringLiteral("Transient response"), QRect(670, 2, 240, 166));
    auto *channels = new QComboBox(box);
    channels->setObjectName(names::ChannelList);
    channels->setGeometry(8, 20, 224, 22);
    channels->setMaxVisibleItems(10);
    // Items are added in channel order, so index 0 is channel 1 and the channel number is the
    // index plus one.
    for (int n = 1; n <= ChannelCount; ++n)
        channels->addItem(QString::fromLatin1(railName(n)));
    channels->setCurrentIndex(0);

    captionedEdit(box, names::TRCEdit, QStringLiteral("Current, A:"), QString(), 2, QRect(8, 48, 100, 20),
                  QRect(112, 48, 60, 20));
    // The starting text already fills the four characters allowed.
    captionedEdit(box, names::TRIEdit, QStringLiteral("Interval, ms:"), QStringLiteral("5000"), 4,
                  QRect(8, 72, 100, 20), QRect(112, 72, 60, 20));
    auto *enable = new QCheckBox(QStringLiteral("enable load"), box);
    enable->setObjectName(names::cbTREnable);
    enable->setGeometry(8, 96, 150, 20);

    button(box, names::bApplyTR, QStringLiteral("Apply"), QRect(8, 126, 70, 26));
    button(box, names::bStartTR, QStringLiteral("Start"), QRect(85, 126, 70, 26));
    button(box, names::bStopTR, QStringLiteral("Stop"), QRect(162, 126, 70, 26), false);
}

void buildAutoTesting(QWidget *page) {
    auto *box = group(page, names::ATGB, QStringLiteral("Auto-testing"), QRect(670, 174, 240, 416));
    struct Field {
        int box; // ATEdit number
        const char *caption;
        int maxLength;
        const char *text;
    };
    // The order here sets the rows on screen, while the box number sets the object name. That is
    // why box 7 can stand fourth without renaming the others.
    const Field fields[] = {
        {1, "MP, +3.3 and +5, W:", 4, "0"},
        {2, "MP, +12, W:", 4, "0"},
        {3, "Total max. power, W:", 4, "0"},
        {7, "+5Vstb max. power, W:", 4, "0"},
        {4, "12V rails:", 1, "2"},
        {5, "PSU type:", 1, "0"},
        {6, "Steps:", 3, "200"},
    };
    int y = 20;
    for (const auto &f : fields) {
        captionedEdit(box, names::testEdit(f.box), QString::fromLatin1(f.caption),
                      QString::fromLatin1(f.text), f.maxLength, QRect(8, y, 140, 20), QRect(152, y, 80, 20));
        y += 26;
    }
    struct TestButtons {
        QLatin1StringView start;
        const char *startText;
        QLatin1StringView stop;
        const char *stopText;
    };
    const TestButtons tests[] = {{names::bATStart, "Start KHX", names::bATStop, "Stop KHX"},
                                 {names::bStartPFC, "Start PFC", names::bStopPFC, "Stop PFC"},
                                 {names::bStartNoise, "Start Noise", names::bStopNoise, "Stop Noise"},
                                 {names::bSTStart, "Start +5Vstb", names::bSTStop, "Stop +5Vstb"}};
    // Seven fields of 26 pixels took y from 20 to 202; the extra 8 set the buttons apart, with
    // rows at 210, 240, 270 and 300.
    y += 8;
    for (const auto &t : tests) {
        button(box, t.start, QString::fromLatin1(t.startText), QRect(8, y, 110, 26));
        button(box, t.stop, QString::fromLatin1(t.stopText), QRect(122, y, 110, 26), false);
        y += 30;
    }
}

// Under the Auto-testing box, as wide as the page so the whole text fits; shown once a test runs.
void buildTestProgress(QWidget *page) {
    auto *progress = new QProgressBar(page);
    progress->setObjectName(names::TestProgress);
    progress->setGeometry(4, 594, 906, 20);
    progress->setTextVisible(true);
    progress->setAlignment(Qt::AlignCenter);
    // UnitReportView::showProgress() makes it visible, and hides it again when there is no
    // progress to show.
    progress->setVisible(false);
}

void buildStatusGroups(QWidget *page) {
    // The manual box ends at 2 + 510 = 512, so 518 leaves a gap of 6. The groups end at 590, level
    // with the Auto-testing box and 4 above the progress bar. Side by side they reach 448 + 216 =
    // 664, the right edge of the manual box.
    constexpr int Top = 518, Height = 72;
    auto *aux = group(page, names::AuxGB, QStringLiteral("Aux. voltages"), QRect(4, Top, 216, Height));
    label(aux, names::AuxSensor1, QStringLiteral("-12V voltage:"), QRect(8, 22, 200, 16));
    label(aux, names::AuxSensor2, QStringLiteral("5Vstb voltage:"), QRect(8, 44, 200, 16));

    auto *fans = group(page, names::FanGB, QStringLiteral("Fan control"), QRect(226, Top, 216, Height));
    label(fans, names::FANLabel1, QStringLiteral("FAN1 speed, RPM:"), QRect(8, 22, 200, 16));
    label(fans, names::FANLabel2, QStringLiteral("FAN2 speed, RPM:"), QRect(8, 44, 200, 16));

    auto *timer = group(page, names::TimerGB, QStringLiteral("Timer"), QRect(448, Top, 216, Height));
    auto *time = label(timer, names::TimerLabel, QStringLiteral("00:00:00"), QRect(8, 22, 200, 40));
    time->setAlignment(Qt::AlignCenter);
    // The label's font is copied, changed and set back, which keeps its family. A pixel size suits
    // the fixed 200 by 40 rectangle, as it does not grow with the screen's point scaling.
    QFont font = time->font();
    font.setPixelSize(16);
    font.setBold(true);
    time->setFont(font);
}

} // namespace

// The positions do not depend on the order of these calls, but Qt's default tab order follows the
// order in which widgets are created.
void buildTestingPage(QWidget *page) {
    buildManualLoading(page);
    buildTransientResponse(page);
    buildAutoTesting(page);
    buildStatusGroups(page);
    buildTestProgress(page);
}

} // namespace korvane::layout
