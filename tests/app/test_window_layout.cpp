// The main window's widget tree: names, start captions, enabled states, tags and tables.
#include "app/seams/WidgetControls.h"
#include "app/widgets/FindControl.h"
#include "app/widgets/GraphImageView.h"
#include "app/widgets/TrafficView.h"
#include "app/window/ControlTables.h"
#include "app/window/MainWindowLayout.h"
#include "core/Channels.h"
#include "core/ControlNames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace korvane;

namespace {

// One window for the read-only checks; building it per row would only cost time.
QMainWindow &sharedWindow() {
    // Built on the first call and kept until the process ends, with no destructor run at exit.
    // Tests that type, show, delete or retag build a window of their own, so the order of tests
    // does not matter.
    static QMainWindow *window = [] {
        auto *w = new QMainWindow;
        buildMainWindow(*w);
        return w;
    }();
    return *window;
}

// One expected row per control. enabled defaults to true, so the rows that spell it out are the
// controls that start disabled.
struct StartState {
    QString name;
    QString text;
    bool enabled = true;
};

// Called while the tests are being registered and not while they run, so it builds strings and
// touches no widget.
std::vector<StartState> startStates() {
    std::vector<StartState> rows = {
        // right-hand panel
        {names::PSUGB, "PSU status / control"},
        {names::PWRONLabel, "PWR_OK ON, ms:"},
        {names::PWROFFLabel, "PWR_OK OFF, ms:"},
        {names::PSUStatusLabel, "Status: OFF"},
        {names::bPSUON, "Turn ON"},
        {names::bPSUOFF, "Turn OFF"},
        {names::StandGB, "Stand status / control"},
        {names::ConnectInfoLabel, "Disconnected"},
        {names::standErrorLabel, "No errors"},
        {names::bConnect, "Connect"},
        {names::bDisconnect, "Disconnect", false},
        {names::OutputGB, "Output"},
        {names::outputPowerLabel(1), "Low voltage power:"},
        {names::outputPowerLabel(2), "High voltage power:"},
        {names::outputPowerLabel(3), "Total power:"},
        {names::outputPowerLabel(4), "Efficiency:"},
        {names::ACGB, "AC"},
        {names::ACVLabel, "Voltage:"},
        {names::ACCLabel, "Current:"},
        {names::ACFLabel, "Frequency:"},
        {names::ACPLabel, "Power:"},
        {names::ThermalGB, "Thermal control"},
        {names::temperatureLabel(1), "T1, °C:"},
        {names::temperatureLabel(2), "T2, °C:"},
        {names::temperatureLabel(3), "T3, °C:"},
        {names::temperatureLabel(4), "T4, °C:"},
        {names::GraphsGB, "Graphs"},
        {names::bRandomGraph, "Random graphs"},
        {names::bRepaintGraphs, "Repaint graphs"},
        {names::bClearGraphs, "Clear graphs"},
        {names::bKHXSave, "Save Data"},
        {names::bKHXLoad, "Load Data"},
        // "Testing" page
        {names::ManualGB, "Manual loading"},
        {names::bSetAll, "SET ALL 0"},
        {names::bLowLoad, "LOW LOAD ( 1A )"},
        {names::TRGB, "Transient response"},
        {names::TRCEdit, ""},
        {names::TRIEdit, "5000"},
        {names::cbTREnable, "enable load"},
        {names::bApplyTR, "Apply"},
        {names::bStartTR, "Start"},
        {names::bStopTR, "Stop", false},
        {names::ATGB, "Auto-testing"},
        {names::testEdit(1), "0"},
        {names::testEdit(2), "0"},
        {names::testEdit(3), "0"},
        {names::testEdit(4), "2"},
        {names::testEdit(5), "0"},
        {names::testEdit(6), "200"},
        {names::testEdit(7), "0"},
        {names::bATStart, "Start KHX"},
        {names::bATStop, "Stop KHX", false},
        {names::bStartPFC, "Start PFC"},
        {names::bStopPFC, "Stop PFC", false},
        {names::bStartNoise, "Start Noise"},
        {names::bStopNoise, "Stop Noise", false},
        {names::bSTStart, "Start +5Vstb"},
        {names::bSTStop, "Stop +5Vstb", false},
        {names::AuxGB, "Aux. voltages"},
        {names::AuxSensor1, "-12V voltage:"},
        {names::AuxSensor2, "5Vstb voltage:"},
        {names::FanGB, "Fan control"},
        {names::FANLabel1, "FAN1 speed, RPM:"},
        {names::FANLabel2, "FAN2 speed, RPM:"},
        {names::TimerGB, "Timer"},
        {names::TimerLabel, "00:00:00"},
        // graph pages
        {names::saveCrossLoadImage, "Save Image"},
        {names::saveEfficiencyImage, "Save Image"},
        {names::saveNoiseImage, "Save Image"},
        {names::saveStbImage, "Save Image"},
        {names::KHXPointGB, "KHX graph point"},
        {names::Graph_KHX_VLabel, "Voltage, V: "},
        {names::Graph_KHX_CLabel, "Current, A: "},
        {names::Graph_KHX_DLabel, "Delta V, %: "},
        {names::PFCPointGB, "PFC / Efficiency graph point"},
        {names::Graph_PFC_PLabel, "PFC: "},
        {names::Graph_PFC_ELabel, "Efficiency, %: "},
        {names::FanPointGB, "Fans / Temp graph point"},
        {names::Graph_FAN_F1Label, "FAN 1, RPM: "},
        {names::Graph_FAN_F2Label, "FAN 2, RPM: "},
        {names::Graph_FAN_TLabel, "Temp, °C: "},
        {names::NoisePointGB, "Noise graph point"},
        {names::Graph_Noise_NLabel, "Noise, mV: "},
        {names::STSPointGB, "STS graph point"},
        {names::STS_VLabel, "Voltage, V: "},
        {names::STS_CLabel, "Current, A: "},
        {names::STS_DLabel, "Delta V, %: "},
        // "Debug" page
        {names::DebugGB, "Debug"},
        {names::DebugEdit1, ""},
        {names::bDebugReceive, "Receive"},
        {names::DebugEdit2, ""},
        {names::bDebugSend, "Send"},
        {names::clearDebugMemo, "<- Clear"},
        {names::DebugMemo, ""},
        {names::DebugFilter, ""},
        {names::DebugFollow, "Follow"},
        {names::DebugPause, "Pause"},
        {names::DebugTimes, "Time stamps"},
        {names::bDebugSave, "Save..."},
    };
    // Adds ten rows for each channel, numbered from 1. With n = 3 the names include "CH3GB",
    // "V3Sensor", "PSUC3Edit" and "bSet3". They are put together from literal parts, so a wrong
    // pattern in the matching name functions would show.
    for (int n = 1; n <= ChannelCount; ++n) {
        const QString k = QString::number(n);
        const StartState column[] = {
            {"CH" + k + "GB", QString::fromLatin1(railName(n))},
            {"V" + k + "Sensor", "0 V"},
            {"C" + k + "Sensor", "0 A"},
            {"P" + k + "Sensor", "0 W"},
            {"NL" + k + "Sensor", "0 mV"},
            {"NF" + k + "Sensor", "0 kHz"},
            {"CP" + k + names::Status, "PASS"},
            {"PSUC" + k + "Edit", "0"},
            {"bSet" + k, "Set"},
            {"EstPower" + k, "0 W"},
        };
        rows.insert(rows.end(), std::begin(column), std::end(column));
    }
    return rows;
}

class ControlStartState : public ::testing::TestWithParam<StartState> {};

TEST_P(ControlStartState, HasCaptionAndEnabledState) {
    const StartState row = GetParam();
    QMainWindow &window = sharedWindow();
    QWidget *widget = child(window, row.name);
    ASSERT_NE(widget, nullptr) << row.name.toStdString();
    // Reading through WidgetControls lets one comparison serve labels, buttons, edits, group boxes
    // and the traffic view alike.
    WidgetControls controls(window);
    EXPECT_EQ(controls.text(row.name), row.text);
    // isEnabled() is also false when a parent is disabled, so a disabled group box would show here
    // on the controls inside it.
    EXPECT_EQ(widget->isEnabled(), row.enabled);
}

// The control's name becomes the last part of the test's name. GoogleTest wants these unique and
// made of letters, digits and underscores, so a control may be listed once only.
INSTANTIATE_TEST_SUITE_P(Window, ControlStartState, ::testing::ValuesIn(startStates()),
                         [](const auto &info) { return info.param.name.toStdString(); });

TEST(WindowLayout, FrameMenuStatusBarAndPages) {
    QMainWindow &window = sharedWindow();
    EXPECT_EQ(window.windowTitle(), "Korvane ATE Control");
    EXPECT_EQ(window.size(), QSize(1091, 709));
    EXPECT_EQ(window.maximumSize(), QSize(5000, 5000));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    // Flattens the menu bar into one list: the menu's title, then "text=object name" for each item
    // and "-" for a separator. A single comparison then covers texts, order, separators and the
    // names that code looks up.
    QStringList menu;
    for (QAction *top : window.menuBar()->actions()) {
        menu << top->text();
        for (QAction *item : top->menu()->actions())
            menu << (item->isSeparator() ? QStringLiteral("-") : item->text() + "=" + item->objectName());
    }
    EXPECT_EQ(menu, QStringList({"File", "Settings=mSettings", "Replay Traffic Log...=mReplayLog", "-",
                                 "Exit=mExit", "Help", "About=mAbout"}));

    ASSERT_NE(child(window, names::Status), nullptr);
    // Panels are numbered from 1, like the channels.
    EXPECT_EQ(child(window, names::statusPanel(1))->width(), 600);
    EXPECT_EQ(child(window, names::statusPanel(2))->width(), 100);
    EXPECT_EQ(child(window, names::statusPanel(3))->width(), 50);
    EXPECT_EQ(child(window, names::RPanel)->width(), 165);

    auto *pages = child<QTabWidget>(window, names::PC);
    ASSERT_NE(pages, nullptr);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    // The order matters beyond its looks, since pages are chosen by index: "Debug" is 5, counted
    // from 0.
    EXPECT_EQ(tabs, QStringList({"Testing", "KHX", "Efficiency", "Noise", "+5Vstb test", "Debug", "Report"}));
    // The window opens on "Testing".
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST(WindowLayout, PageControlTakesWhatTheRightPanelLeaves) {
    // Needs a window of its own, because showing it changes its state.
    QMainWindow window;
    buildMainWindow(window);
    window.show();
    // Widgets get their final sizes when the shown window is laid out, so the widths are read
    // after it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With the start width of 1091, the 918 here and the 165 of the right panel leave 8 pixels
    // that go to neither.
    EXPECT_EQ(child(window, names::PC)->width(), 918);
    EXPECT_EQ(child(window, names::RPanel)->width(), 165);
}

TEST(WindowLayout, TimersStartStoppedWithTheirIntervals) {
    QMainWindow &window = sharedWindow();
    const std::pair<QLatin1StringView, int> timers[] = {
        {names::GVTimer, 100}, {names::PSUOnTimer, 1000}, {names::TRTimer, 1000}};
    for (const auto &[name, interval] : timers) {
        auto *timer = child<QTimer>(window, name);
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), interval) << name;
        // Building the window must not start any of these three; they run once the program
        // switches them on.
        EXPECT_FALSE(timer->isActive()) << name;
    }
}

TEST(WindowLayout, ObjectNamesAreUnique) {
    // Controls are found by object name, and a lookup for a single object returns one match
    // without a warning. With a name used twice, code could quietly work on the wrong control.
    QSet<QString> seen;
    // Asking for QObject takes in timers and actions as well as widgets, at any depth.
    for (QObject *object : sharedWindow().findChildren<QObject *>()) {
        const QString name = object->objectName();
        // Qt names some inner parts itself (the scroll buttons of every tab bar).
        if (name.isEmpty() || name.startsWith("qt_") || qobject_cast<QTabBar *>(object->parent())) continue;
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
    }
}

TEST(WindowLayout, EditBoxesHaveCaptionBuddiesAndLengthLimits) {
    struct Row {
        QString edit;
        const char *caption;
        int maxLength; // 0: unlimited
    };
    // The captions are exact, with their colon, and are matched through the label's buddy and not
    // by position.
    const Row rows[] = {{names::testEdit(1), "MP, +3.3 and +5, W:", 4},
                        {names::testEdit(2), "MP, +12, W:", 4},
                        {names::testEdit(3), "Total max. power, W:", 4},
                        {names::testEdit(7), "+5Vstb max. power, W:", 4},
                        {names::testEdit(4), "12V rails:", 1},
                        {names::testEdit(5), "PSU type:", 1},
                        {names::testEdit(6), "Steps:", 3},
                        {names::TRCEdit, "Current, A:", 2},
                        {names::TRIEdit, "Interval, ms:", 4},
                        {names::DebugEdit1, "Data:", 0},
                        {names::DebugEdit2, "Data:", 0}};
    // The typing below changes the edits, so the shared window is not used.
    QMainWindow window;
    buildMainWindow(window);
    const QString typed = QStringLiteral("123456789");
    for (const Row &row : rows) {
        auto *edit = child<QLineEdit>(window, row.edit);
        ASSERT_NE(edit, nullptr) << row.edit;
        // Some edits start with a value, such as "5000" in TRIEdit. Without clearing, that text
        // would use up the limit and nothing typed would go in.
        edit->clear();
        QTest::keyClicks(edit, typed);
        // Nine digits are more than any limit listed: a limit of 4 leaves "1234", a limit of 1
        // leaves "1", and 0 keeps all nine.
        EXPECT_EQ(edit->text(), row.maxLength ? typed.left(row.maxLength) : typed) << row.edit;
        // The program itself may write a longer value (a setting of five digits).
        edit->setText(typed);
        // QLineEdit's own maxLength cuts text set by code as well, so it cannot give this result.
        // The limit has to act on typing alone.
        EXPECT_EQ(edit->text(), typed) << row.edit;
        QStringList captions;
        for (QLabel *l : window.findChildren<QLabel *>())
            if (l->buddy() == edit) captions << l->text();
        // Comparing the whole list means exactly one label points to the edit; none or two would
        // fail.
        EXPECT_EQ(captions, QStringList{row.caption}) << row.edit;
    }
}

TEST(WindowLayout, DistinctiveStartLooks) {
    QMainWindow &window = sharedWindow();
    for (int n = 1; n <= ChannelCount; ++n) {
        auto *verdict = child(window, names::verdictLabel(n));
        EXPECT_TRUE(verdict->font().bold());
        // The start colour goes with the start caption "PASS", the same dark green that the name
        // Green stands for in setFontColour.
        EXPECT_EQ(verdict->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    }
    EXPECT_TRUE(child(window, names::ConnectInfoLabel)->font().bold());
    const QFont timerFont = child(window, names::TimerLabel)->font();
    EXPECT_TRUE(timerFont.bold());
    // pixelSize() gives -1 for a font set in points, so this also fixes the unit the size is set
    // in.
    EXPECT_EQ(timerFont.pixelSize(), 16);

    auto *list = child<QComboBox>(window, names::ChannelList);
    QStringList rails;
    for (int i = 0; i < list->count(); ++i)
        rails << list->itemText(i);
    // The order is the channel order: "+12V1" has index 3 here and tag 4 on its KHX sheet, so
    // index plus one gives the number.
    EXPECT_EQ(rails, QStringList({"+3.3V", "+5V", "+5Vstb", "+12V1", "+12V2", "+12V3", "+12V4", "+12V5",
                                  "+12V6", "+12V7", "+12V8"}));
    EXPECT_EQ(list->currentIndex(), 0);
    // Eleven rails with ten visible entries, so the open list scrolls by one.
    EXPECT_EQ(list->maxVisibleItems(), 10);

    auto *memo = child<TrafficView>(window, names::DebugMemo);
    // The view's state and the check box are two separate things and have to agree from the start,
    // or the first click would seem to do nothing.
    EXPECT_TRUE(memo->following());
    EXPECT_TRUE(child<QCheckBox>(window, names::DebugFollow)->isChecked());
    EXPECT_EQ(child(window, names::DebugPanel)->width(), 185);
}

// The sheets of one tab control in tab order, each with its caption and image number.
struct SheetControlCase {
    QLatin1StringView name;
    std::vector<std::pair<QString, int>> sheets; // caption, tag
};

TEST(WindowLayout, GraphSheetsCarryTheirImagesAndTags) {
    // Taken together the tags run from 1 to 26 with none missing and none used twice, though not
    // in page order: 25, the "12V Summary", sits on the KHX page behind 11.
    const SheetControlCase cases[] = {
        {names::KHX_GPC,
         {{"3.3V", 1},
          {"5V", 2},
          {"5Vstb", 3},
          {"12V1", 4},
          {"12V2", 5},
          {"12V3", 6},
          {"12V4", 7},
          {"12V5", 8},
          {"12V6", 9},
          {"12V7", 10},
          {"12V8", 11},
          {"12V Summary", 25}}},
        {names::Eff_GPC, {{"PFC", 12}, {"Fan", 13}}},
        {names::Noise_GPC,
         {{"3.3V", 14},
          {"5V", 15},
          {"5vstb", 16},
          {"12V1", 17},
          {"12V2", 18},
          {"12V3", 19},
          {"12V4", 20},
          {"12V5", 21},
          {"12V6", 22},
          {"12V7", 23},
          {"12V8", 24}}},
        {names::STS_GPC, {{"+5Vstb test", 26}}},
    };
    QMainWindow &window = sharedWindow();
    for (const auto &c : cases) {
        auto *sheets = child<QTabWidget>(window, c.name);
        ASSERT_NE(sheets, nullptr) << c.name.data();
        std::vector<std::pair<QString, int>> found;
        for (int i = 0; i < sheets->count(); ++i) {
            QWidget *sheet = sheets->widget(i);
            // A sheet without the property gives 0 here, and no listed sheet has that tag.
            const int tag = sheet->property("tag").toInt();
            found.emplace_back(sheets->tabText(i), tag);
            // The search starts at the sheet and not at the window, so the image has to lie on its
            // own sheet; a right name on the wrong sheet would not be found.
            auto *image = child<GraphImageView>(*sheet, names::graphImage(tag));
            ASSERT_NE(image, nullptr) << c.name.data() << " sheet " << tag;
            // Sheet and image each carry the number, and both copies must agree.
            EXPECT_EQ(image->property("tag").toInt(), tag);
            EXPECT_EQ(image->geometry(), QRect(0, 0, 592, 252));
        }
        // Comparing the whole list catches a missing, extra or moved sheet as well as a wrong tag.
        EXPECT_EQ(found, c.sheets) << c.name.data();
    }
    for (const QLatin1StringView panel : {names::BPanel, names::BPanel2, names::BPanel3, names::BPanel4})
        EXPECT_NE(child(window, panel), nullptr) << panel.data();
}

TEST(ControlTables, FilledByNameAndTaggedWithTheirNumber) {
    // Its tags are about to be changed, so this test keeps away from the shared window.
    QMainWindow window;
    buildMainWindow(window);
    // The layout's own tags do not matter: the tables overwrite them.
    for (int n = 1; n <= ChannelCount; ++n)
        child(window, names::verdictLabel(n))->setProperty("tag", 1);

    // Looks the controls up by name and writes each one's channel number into its "tag" property,
    // replacing the 1 put there above.
    const ControlTables tables = fillControlTables(window);
    // Pointers to the functions that turn a channel number into a control name, one for each
    // column, so the loop below can check nine controls per channel.
    QString (*const columnNames[])(int) = {names::loadEdit,        names::loadBar,
                                           names::currentLabel,    names::voltageLabel,
                                           names::powerLabel,      names::estimatedPowerLabel,
                                           names::noiseLevelLabel, names::noiseFrequencyLabel,
                                           names::verdictLabel};
    for (int n = 1; n <= ChannelCount; ++n) {
        for (const auto name : columnNames)
            EXPECT_EQ(child(window, name(n))->property("tag").toInt(), n) << name(n);
        // The tables are indexed by the channel number itself, starting at 1 with no shift to 0:
        // loadBars[3] is the slider of channel 3.
        EXPECT_EQ(tables.loadBars[static_cast<std::size_t>(n)], child(window, names::loadBar(n)));
        EXPECT_EQ(tables.loadEdits[static_cast<std::size_t>(n)], child(window, names::loadEdit(n)));
    }
    for (int n = 1; n <= GraphImageCount; ++n) {
        // Images follow the same rule, so tables.images[25] is the "12V Summary" image.
        GraphImageView *image = tables.images[static_cast<std::size_t>(n)];
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->objectName(), names::graphImage(n));
        EXPECT_EQ(image->property("tag").toInt(), n);
    }
}

// What a lookup throws when the control is missing or of another kind, binding the window at start.
std::string missingControlText(const std::function<void()> &lookUp) {
    try {
        lookUp();
    } catch (const MissingControl &e) {
        return e.what();
    }
    // Comes back when the lookup succeeds, so the comparison fails with a readable text.
    return "no exception";
}

TEST(FindControl, AMissingControlOrOneOfAnotherKindThrowsNamingIt) {
    QMainWindow window;
    buildMainWindow(window);
    EXPECT_EQ(missingControlText([&] { child<QLabel>(window, "ConnectInfoLabell"); }),
              "MForm has no QLabel named ConnectInfoLabell");
    // The name is right but belongs to a button. The message is the same as for a missing control,
    // because name and kind are searched for together.
    EXPECT_EQ(missingControlText([&] { child<QLabel>(window, names::bConnect); }),
              "MForm has no QLabel named bConnect");
    // The message normally opens with the object name of the window searched, "MForm" here. With
    // no name set it falls back to "The window".
    QWidget unnamed;
    EXPECT_EQ(missingControlText([&] { child<QTimer>(unnamed, names::GVTimer); }),
              "The window has no QTimer named GVTimer");
    // Deleting a widget takes it out of its parent's children, so the lookup by name fails
    // afterwards. The tables must then throw and name the control, not hold a null entry; channel
    // 5 gives "NF5Sensor".
    delete child(window, names::noiseFrequencyLabel(5));
    EXPECT_EQ(missingControlText([&] { fillControlTables(window); }), "MForm has no QWidget named NF5Sensor");
}

TEST(LoadSlider, PositionZeroIsTheTopEnd) {
    QMainWindow window;
    buildMainWindow(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *bar = child<QSlider>(window, names::loadBar(2));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBothSides);
    // Starting in the middle of the range leaves room both ways, so a move in the wrong direction
    // would show as a value above 10.
    bar->setRange(0, 20);
    bar->setValue(10);
    // A click above the handle pages towards the top end, which is the low positions.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 3));
    // The size of the jump is left open, since it depends on the page step; only the direction is
    // checked.
    EXPECT_LT(bar->value(), 10);
    // The Up key moves the handle up as well.
    bar->setValue(10);
    // On a vertical QSlider as Qt sets it up, the maximum is at the top and Up adds a step. Here
    // both are turned round, which Qt does with two separate settings, so the click and the key
    // are each checked: 10 becomes 9.
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 9);
}

} // namespace
