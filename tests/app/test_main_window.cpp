#include "app/ProgramRoot.h"
#include "app/widgets/TrafficView.h"
#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct Window : korvane::test::ProgramWindow {
    QString label(const QString &name) { return find<QLabel>(name)->text(); }
    // The traffic view's lines once it shows at least `count`: lines reach it in batches.
    QStringList memoLines(qsizetype count) {
        const auto lines = [&] {
            return find<TrafficView>(names::DebugMemo)->lines().shownText().split('\n', Qt::SkipEmptyParts);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines().size() >= count; }, 10000))
            << "the traffic view never showed " << count << " lines";
        return lines();
    }
};

// The names the program addresses are exactly the names the window has: every declared name is
// found, and every named control of the window (pages added at start-up included) is declared.
TEST(MainWindow, DeclaredNamesAreTheWindowsNames) {
    Window w;
    QMainWindow &window = w.main->window();
    QSet<QString> declared;
    for (const QString &name : names::allControlNames()) {
        EXPECT_FALSE(declared.contains(name)) << name << " declared twice";
        declared.insert(name);
        EXPECT_TRUE(name == window.objectName() || window.findChild<QObject *>(name)) << name;
    }
    for (QObject *object : window.findChildren<QObject *>()) {
        const QString name = object->objectName();
        // Qt names some inner parts itself: the tab bars' scroll buttons, the main window's layout,
        // a line edit's clear action.
        if (name.isEmpty() || name.startsWith("qt_") || name.startsWith("_q_") || name == "_layout" ||
            qobject_cast<QTabBar *>(object->parent()))
            continue;
        EXPECT_TRUE(declared.contains(name)) << name << " is not declared";
    }
}

TEST(MainWindow, StartsWithSettingsAppliedAndTheTestingPage) {
    Window w;
    EXPECT_EQ(w.main->window().windowTitle(), "Korvane ATE Control");
    EXPECT_EQ(w.find<QTabWidget>(names::PC)->currentIndex(), 0);
    EXPECT_EQ(w.find<QLineEdit>(names::testEdit(1))->text(), "200");
    EXPECT_EQ(w.find<QLineEdit>(names::testEdit(3))->text(), "1400");
    EXPECT_EQ(w.find<QLineEdit>(names::TRIEdit)->text(), "0"); // the stored interval replaces the start text
    EXPECT_EQ(w.find<QWidget>(names::verdictLabel(4))->property("tag").toInt(), 4);
}

TEST(MainWindow, DebugReceiveTakesThePathOfReceivedBytes) {
    Window w;
    w.receive("!REP;test;#");
    EXPECT_EQ(w.label(names::ConnectInfoLabel), "Connected");
    EXPECT_EQ(w.find<QLabel>(names::ConnectInfoLabel)->palette().color(QPalette::WindowText),
              QColor(0, 128, 0));
    EXPECT_EQ(w.memoLines(2), (QStringList{"Received: !REP;test;#", "Executed: !REP;test;#"}));

    w.receive("!VC;0;3.31;2.5;10;60;#");
    EXPECT_EQ(w.label(names::voltageLabel(1)), "3.310 V");
    EXPECT_EQ(w.label(names::currentLabel(1)), "2.50 A");
    EXPECT_EQ(w.label(names::noiseLevelLabel(1)), "10 mV");
    EXPECT_EQ(w.label(names::verdictLabel(1)), "PASS");

    w.receive("!VC;0;3.3");
    w.receive(";1;1;1;#");
    EXPECT_EQ(w.memoLines(7).last(), "Executed: !VC;0;3.3;1;1;1;#");
    EXPECT_EQ(w.label("C1Sensor"), "1.00 A");

    // Cleared, the view shows only what came after: nothing queued before reappears.
    QTest::mouseClick(w.find<QPushButton>(names::clearDebugMemo), Qt::LeftButton);
    w.receive("!ERR;0;#");
    EXPECT_EQ(w.memoLines(2), (QStringList{"Received: !ERR;0;#", "Executed: !ERR;0;#"}));
}

TEST(MainWindow, AnUnguardedFailureShowsOneBoxAndTheProgramGoesOn) {
    Window w;
    w.receive("!N;x;1;2;#!ERR;3;#");
    EXPECT_EQ(w.prompts.failures, QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(w.label(names::standErrorLabel), "Error #3"); // the rest of the chunk was handled
    w.receive("!ERR;0;#");
    EXPECT_EQ(w.label(names::standErrorLabel), "No errors");
}

TEST(MainWindow, SendWhileDisconnectedReportsTheClosedPort) {
    Window w;
    auto *edit = w.find<QLineEdit>(names::DebugEdit2);
    edit->setText("!PN;#");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.prompts.failures, QStringList{"Can't perform this operation on a closed port"});
    EXPECT_EQ(w.label(names::ConnectInfoLabel), "Disconnected");
}

// The operator's Stop is told in full in the first status panel, whatever the test and count;
// a longer message (several runs ended at once) is there in full as the tooltip.
TEST(MainWindow, StatusMessagesFitThePanelOrShowInFullAsTheTooltip) {
    Window w;
    auto *panel = w.find<QLabel>(names::statusPanel(1));
    const QFontMetrics metrics(panel->font());
    for (const TestKind test : AllTests) {
        const QString text = stoppedText(test, 12000);
        EXPECT_LE(metrics.horizontalAdvance(text), panel->contentsRect().width() - 2 * panel->margin())
            << text.toStdString();
    }
    const QString both = interruptedByDisconnectText(TestKind::Khx, 12000) + "; " +
                         interruptedByDisconnectText(TestKind::Noise, 12000);
    w.main->program().controls.setStatusText(both);
    EXPECT_EQ(panel->text(), both);
    EXPECT_EQ(panel->toolTip(), both);
}

TEST(MainWindow, QuitAsksAndNoKeepsItRunning) {
    Window w;
    w.prompts.answers = {false};
    w.find<QAction>(names::mExit)->trigger();
    EXPECT_TRUE(w.main->window().isVisible());
    EXPECT_EQ(w.prompts.questions, QStringList{"Confirm: Do you really want to quit Korvane?"});
}

TEST(MainWindow, ShutdownSavesTheAutoTestBoxesAndTransientSettings) {
    Window w;
    w.find<QLineEdit>(names::testEdit(1))->setText("300");
    w.find<QLineEdit>(names::testEdit(6))->clear();
    w.main.reset();
    QFile ini(w.folder.filePath("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("l_max_power=300"));
    EXPECT_TRUE(text.contains("steps=200"));
    EXPECT_TRUE(text.contains("[TR]"));
}

TEST(MainWindow, TabChangesSizeTheWindow) {
    Window w;
    const QSize base = w.state->graphs.baseSize;
    auto *pc = w.find<QTabWidget>(names::PC);
    pc->setCurrentIndex(1); // a graph page: the window fits the graph
    EXPECT_GT(w.main->window().width(), 1060);
    pc->setCurrentIndex(0);
    EXPECT_EQ(w.main->window().size(),
              QSize(base.width() + w.find<QWidget>(names::RPanel)->width(), base.height() + 73));
}

} // namespace
