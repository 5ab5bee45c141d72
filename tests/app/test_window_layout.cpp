// The main window's widget tree: names, start captions, enabled states, tags and tables.
#include "app/ControlTables.h"
#include "app/GraphImageView.h"
#include "app/MainWindowLayout.h"
#include "app/TrafficView.h"
#include "app/WidgetControls.h"
#include "core/Channels.h"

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
    static QMainWindow *window = [] {
        auto *w = new QMainWindow;
        buildMainWindow(*w);
        return w;
    }();
    return *window;
}

template <typename W = QWidget> W *child(QWidget &window, const QString &name) {
    return window.findChild<W *>(name);
}

struct StartState {
    QString name;
    QString text;
    bool enabled = true;
};

std::vector<StartState> startStates() {
    std::vector<StartState> rows = {
        // right-hand panel
        {"PSUGB", "PSU status / control"},
        {"PWRONLabel", "PWR_OK ON, ms:"},
        {"PWROFFLabel", "PWR_OK OFF, ms:"},
        {"PSUStatusLabel", "Status: OFF"},
        {"bPSUON", "Turn ON"},
        {"bPSUOFF", "Turn OFF"},
        {"StandGB", "Stand status / control"},
        {"ConnectInfoLabel", "Disconnected"},
        {"ErrroLabel", "No errors"},
        {"bConnect", "Connect"},
        {"bDisconnect", "Disconnect", false},
        {"OutputGB", "Output"},
        {"PSUpower1Label", "Low voltage power:"},
        {"PSUpower2Label", "High voltage power:"},
        {"PSUpower3Label", "Total power:"},
        {"PSUpower4Label", "Efficiency:"},
        {"ACGB", "AC"},
        {"ACVLabel", "Voltage:"},
        {"ACCLabel", "Current:"},
        {"ACFLabel", "Frequency:"},
        {"ACPLabel", "Power:"},
        {"ThermalGB", "Thermal control"},
        {"T1Sensor", "T1, °C:"},
        {"T2Sensor", "T2, °C:"},
        {"T3Sensor", "T3, °C:"},
        {"T4Sensor", "T4, °C:"},
        {"GraphsGB", "Graphs"},
        {"bRandomGraph", "Random graphs"},
        {"bRepaintGraphs", "Repaint graphs"},
        {"bClearGraphs", "Clear graphs"},
        {"bKHXSave", "Save Data"},
        {"bKHXLoad", "Load Data"},
        // "Testing" page
        {"ManualGB", "Manual loading"},
        {"bSetAll", "SET ALL 0"},
        {"bLowLoad", "LOW LOAD ( 1A )"},
        {"TRGB", "Transient response"},
        {"TRCEdit", ""},
        {"TRIEdit", "5000"},
        {"cbTREnable", "enable load"},
        {"bApplyTR", "Apply"},
        {"bStartTR", "Start"},
        {"bStopTR", "Stop", false},
        {"ATGB", "Auto-testing"},
        {"ATEdit1", "0"},
        {"ATEdit2", "0"},
        {"ATEdit3", "0"},
        {"ATEdit4", "2"},
        {"ATEdit5", "0"},
        {"ATEdit6", "200"},
        {"ATEdit7", "0"},
        {"bATStart", "Start KHX"},
        {"bATStop", "Stop KHX", false},
        {"bStartPFC", "Start PFC"},
        {"bStopPFC", "Stop PFC", false},
        {"bStartNoise", "Start Noise"},
        {"bStopNoise", "Stop Noise", false},
        {"bSTStart", "Start +5Vstb"},
        {"bSTStop", "Stop +5Vstb", false},
        {"AuxGB", "Aux. voltages"},
        {"AuxSensor1", "-12V voltage:"},
        {"AuxSensor2", "5Vstb voltage:"},
        {"FanGB", "Fan control"},
        {"FANLabel1", "FAN1 speed, RPM:"},
        {"FANLabel2", "FAN2 speed, RPM:"},
        {"TimerGB", "Timer"},
        {"TimerLabel", "00:00:00"},
        // graph pages
        {"bSaveImage", "Save Image"},
        {"AdvGlowButton4", "Save Image"},
        {"AdvGlowButton7", "Save Image"},
        {"AdvGlowButton2", "Save Image"},
        {"KHXPointGB", "KHX graph point"},
        {"Graph_KHX_VLabel", "Voltage, V: "},
        {"Graph_KHX_CLabel", "Current, A: "},
        {"Graph_KHX_DLabel", "Delta V, %: "},
        {"PFCPointGB", "PFC / Efficiency graph point"},
        {"Graph_PFC_PLabel", "PFC: "},
        {"Graph_PFC_ELabel", "Efficiency, %: "},
        {"FanPointGB", "Fans / Temp graph point"},
        {"Graph_FAN_F1Label", "FAN 1, RPM: "},
        {"Graph_FAN_F2Label", "FAN 2, RPM: "},
        {"Graph_FAN_TLabel", "Temp, °C: "},
        {"NoisePointGB", "Noise graph point"},
        {"Graph_Noise_NLabel", "Noise, mV: "},
        {"STSPointGB", "STS graph point"},
        {"STS_VLabel", "Voltage, V: "},
        {"STS_CLabel", "Current, A: "},
        {"STS_DLabel", "Delta V, %: "},
        // "Debug" page
        {"DebugGB", "Debug"},
        {"DebugEdit1", ""},
        {"bDebugReceive", "Receive"},
        {"DebugEdit2", ""},
        {"bDebugSend", "Send"},
        {"AdvGlowButton1", "<- Clear"},
        {"DebugMemo", ""},
        {"DebugFilter", ""},
        {"DebugFollow", "Follow"},
        {"DebugPause", "Pause"},
        {"DebugTimes", "Time stamps"},
        {"bDebugSave", "Save..."},
    };
    for (int n = 1; n <= ChannelCount; ++n) {
        const QString k = QString::number(n);
        const StartState column[] = {
            {"CH" + k + "GB", QString::fromLatin1(railName(n))},
            {"V" + k + "Sensor", "0 V"},
            {"C" + k + "Sensor", "0 A"},
            {"P" + k + "Sensor", "0 W"},
            {"NL" + k + "Sensor", "0 mV"},
            {"NF" + k + "Sensor", "0 kHz"},
            {"CP" + k + "Status", "PASS"},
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
    WidgetControls controls(window);
    EXPECT_EQ(controls.text(row.name), row.text);
    EXPECT_EQ(widget->isEnabled(), row.enabled);
}

INSTANTIATE_TEST_SUITE_P(Window, ControlStartState, ::testing::ValuesIn(startStates()),
                         [](const auto &info) { return info.param.name.toStdString(); });

TEST(WindowLayout, FrameMenuStatusBarAndPages) {
    QMainWindow &window = sharedWindow();
    EXPECT_EQ(window.windowTitle(), "Korvane ATE Control");
    EXPECT_EQ(window.size(), QSize(1091, 709));
    EXPECT_EQ(window.maximumSize(), QSize(5000, 5000));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);

    QStringList menu;
    for (QAction *top : window.menuBar()->actions()) {
        menu << top->text();
        for (QAction *item : top->menu()->actions())
            menu << (item->isSeparator() ? QStringLiteral("-") : item->text() + "=" + item->objectName());
    }
    EXPECT_EQ(menu, QStringList({"File", "Settings=mSettings", "Replay Traffic Log...=mReplayLog", "-",
                                 "Exit=mExit", "Help", "About=mAbout"}));

    ASSERT_NE(child(window, "Status"), nullptr);
    EXPECT_EQ(child(window, "StatusPanel1")->width(), 600);
    EXPECT_EQ(child(window, "StatusPanel2")->width(), 100);
    EXPECT_EQ(child(window, "StatusPanel3")->width(), 50);
    EXPECT_EQ(child(window, "RPanel")->width(), 165);

    auto *pages = child<QTabWidget>(window, "PC");
    ASSERT_NE(pages, nullptr);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Testing", "KHX", "Efficiency", "Noise", "+5Vstb test", "Debug", "Report"}));
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST(WindowLayout, PageControlTakesWhatTheRightPanelLeaves) {
    QMainWindow window;
    buildMainWindow(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(child(window, "PC")->width(), 918);
    EXPECT_EQ(child(window, "RPanel")->width(), 165);
}

TEST(WindowLayout, TimersStartStoppedWithTheirIntervals) {
    QMainWindow &window = sharedWindow();
    const std::pair<const char *, int> timers[] = {{"GVTimer", 100}, {"PSUOnTimer", 1000}, {"TRTimer", 1000}};
    for (const auto &[name, interval] : timers) {
        auto *timer = window.findChild<QTimer *>(name);
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), interval) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
}

TEST(WindowLayout, ObjectNamesAreUnique) {
    QSet<QString> seen;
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
        const char *edit, *caption;
        int maxLength; // 0: unlimited
    };
    const Row rows[] = {{"ATEdit1", "MP, +3.3 and +5, W:", 4},
                        {"ATEdit2", "MP, +12, W:", 4},
                        {"ATEdit3", "Total max. power, W:", 4},
                        {"ATEdit7", "+5Vstb max. power, W:", 4},
                        {"ATEdit4", "12V rails:", 1},
                        {"ATEdit5", "PSU type:", 1},
                        {"ATEdit6", "Steps:", 3},
                        {"TRCEdit", "Current, A:", 2},
                        {"TRIEdit", "Interval, ms:", 4},
                        {"DebugEdit1", "Data:", 0},
                        {"DebugEdit2", "Data:", 0}};
    QMainWindow window;
    buildMainWindow(window);
    const QString typed = QStringLiteral("123456789");
    for (const Row &row : rows) {
        auto *edit = child<QLineEdit>(window, row.edit);
        ASSERT_NE(edit, nullptr) << row.edit;
        edit->clear();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->text(), row.maxLength ? typed.left(row.maxLength) : typed) << row.edit;
        // The program itself may write a longer value (a setting of five digits).
        edit->setText(typed);
        EXPECT_EQ(edit->text(), typed) << row.edit;
        QStringList captions;
        for (QLabel *l : window.findChildren<QLabel *>())
            if (l->buddy() == edit) captions << l->text();
        EXPECT_EQ(captions, QStringList{row.caption}) << row.edit;
    }
}

TEST(WindowLayout, DistinctiveStartLooks) {
    QMainWindow &window = sharedWindow();
    for (int n = 1; n <= ChannelCount; ++n) {
        auto *verdict = child(window, QStringLiteral("CP%1Status").arg(n));
        EXPECT_TRUE(verdict->font().bold());
        EXPECT_EQ(verdict->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    }
    EXPECT_TRUE(child(window, "ConnectInfoLabel")->font().bold());
    const QFont timerFont = child(window, "TimerLabel")->font();
    EXPECT_TRUE(timerFont.bold());
    EXPECT_EQ(timerFont.pixelSize(), 16);

    auto *list = child<QComboBox>(window, "ChannelList");
    QStringList rails;
    for (int i = 0; i < list->count(); ++i)
        rails << list->itemText(i);
    EXPECT_EQ(rails, QStringList({"+3.3V", "+5V", "+5Vstb", "+12V1", "+12V2", "+12V3", "+12V4", "+12V5",
                                  "+12V6", "+12V7", "+12V8"}));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->maxVisibleItems(), 10);

    auto *memo = child<TrafficView>(window, "DebugMemo");
    EXPECT_TRUE(memo->following());
    EXPECT_TRUE(child<QCheckBox>(window, "DebugFollow")->isChecked());
    EXPECT_EQ(child(window, "DebugPanel")->width(), 185);
}

struct SheetControlCase {
    const char *name;
    std::vector<std::pair<QString, int>> sheets; // caption, tag
};

TEST(WindowLayout, GraphSheetsCarryTheirImagesAndTags) {
    const SheetControlCase cases[] = {
        {"KHX_GPC",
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
        {"Eff_GPC", {{"PFC", 12}, {"Fan", 13}}},
        {"Noise_GPC",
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
        {"STS_GPC", {{"+5Vstb test", 26}}},
    };
    QMainWindow &window = sharedWindow();
    for (const auto &c : cases) {
        auto *sheets = child<QTabWidget>(window, c.name);
        ASSERT_NE(sheets, nullptr) << c.name;
        std::vector<std::pair<QString, int>> found;
        for (int i = 0; i < sheets->count(); ++i) {
            QWidget *sheet = sheets->widget(i);
            const int tag = sheet->property("tag").toInt();
            found.emplace_back(sheets->tabText(i), tag);
            auto *image = sheet->findChild<GraphImageView *>(QStringLiteral("Image%1").arg(tag));
            ASSERT_NE(image, nullptr) << c.name << " sheet " << tag;
            EXPECT_EQ(image->property("tag").toInt(), tag);
            EXPECT_EQ(image->geometry(), QRect(0, 0, 592, 252));
        }
        EXPECT_EQ(found, c.sheets) << c.name;
    }
    for (const char *panel : {"BPanel", "BPanel2", "BPanel3", "BPanel4"})
        EXPECT_NE(child(window, panel), nullptr) << panel;
}

TEST(ControlTables, FilledByNameAndTaggedWithTheirNumber) {
    QMainWindow window;
    buildMainWindow(window);
    // The layout's own tags do not matter: the tables overwrite them.
    for (int n = 1; n <= ChannelCount; ++n)
        child(window, QStringLiteral("CP%1Status").arg(n))->setProperty("tag", 1);

    const ControlTables tables = fillControlTables(window);
    const char *names[] = {"PSUC%1Edit", "PSUC%1Bar",  "C%1Sensor",  "V%1Sensor", "P%1Sensor",
                           "EstPower%1", "NL%1Sensor", "NF%1Sensor", "CP%1Status"};
    for (int n = 1; n <= ChannelCount; ++n)
        for (std::size_t c = 0; c < ChannelControlCount; ++c) {
            QWidget *widget = tables.channels[static_cast<std::size_t>(n)][c];
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->objectName(), QString::fromLatin1(names[c]).arg(n));
            EXPECT_EQ(widget->property("tag").toInt(), n) << widget->objectName().toStdString();
        }
    EXPECT_EQ(tables.channel(4, ChannelControl::VerdictLabel)->property("tag").toInt(), 4);
    EXPECT_EQ(tables.channel(7, ChannelControl::LoadBar), child(window, "PSUC7Bar"));
    for (int n = 1; n <= GraphImageCount; ++n) {
        GraphImageView *image = tables.images[static_cast<std::size_t>(n)];
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->objectName(), QStringLiteral("Image%1").arg(n));
        EXPECT_EQ(image->property("tag").toInt(), n);
    }
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(tables.temperatureLabels[static_cast<std::size_t>(n)]->objectName(),
                  QStringLiteral("T%1Sensor").arg(n));
}

TEST(ControlTables, MissingControlIsNamed) {
    QMainWindow window;
    buildMainWindow(window);
    delete child(window, "NF5Sensor");
    try {
        fillControlTables(window);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("NF5Sensor"), std::string::npos) << e.what();
    }
}

TEST(LoadSlider, PositionZeroIsTheTopEnd) {
    QMainWindow window;
    buildMainWindow(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *bar = child<QSlider>(window, "PSUC2Bar");
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBothSides);
    bar->setRange(0, 20);
    bar->setValue(10);
    // A click above the handle pages towards the top end, which is the low positions.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 3));
    EXPECT_LT(bar->value(), 10);
    // The Up key moves the handle up as well.
    bar->setValue(10);
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 9);
}

} // namespace
