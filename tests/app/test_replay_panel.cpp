/*
 * Plays recorded traffic logs through the real main window and checks what the operator sees. Each
 * test writes a small log, picks it through the menu action with a scripted file dialog, then
 * waits for the driver to take in chunks or stop before it reads the panel's text. The received
 * entries act on the program itself, so fan labels, the report's serial number and the unit's data
 * show how far a replay got. The last test covers a replay that is refused before any file is
 * asked for.
 */
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "support/ProgramWindow.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct Panel : korvane::test::ProgramWindow {
    // Chooses the log in the file dialog of File -> Replay Traffic Log...
    void replay(const QByteArray &log) {
        // The file name matters: the panel's messages quote "field.txt".
        const QString path = folder.filePath("field.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(log);
        // Closed before the menu action, so the replay finds the whole log on disk.
        f.close();
        prompts.fileNames = {path};
        find<QAction>(names::mReplayLog)->trigger();
    }
    LogReplay &driver() { return main->replayPanel().replay(); }
    QString info() { return find<QLabel>(names::ReplayInfo)->text(); }
};

TEST(ReplayPanel, PlaysAtTheRecordedPaceUntilCancelled) {
    Panel p;
    // The speed is chosen before the replay starts. The two entries are an hour apart, so the
    // second cannot arrive during the test and Cancel always falls after one chunk.
    p.find<QComboBox>(names::ReplaySpeed)->setCurrentIndex(1); // "As recorded"
    p.replay("2010-12-14 13:05:22: Received: !FAN;1200;1300;#\r\n"
             "2010-12-14 14:05:22: Received: !FAN;1;2;#\r\n");
    EXPECT_TRUE(p.main->replayPanel().isVisible());
    EXPECT_EQ(p.info(), "Replaying field.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.driver().chunks() == 1; }, 10000));
    EXPECT_GT(p.find<QProgressBar>(names::ReplayProgress)->value(), 0);
    auto *button = p.find<QPushButton>(names::bReplayCancel);
    EXPECT_EQ(button->text(), "Cancel");
    button->click();
    EXPECT_EQ(p.driver().outcome(), LogReplay::Outcome::Cancelled);
    EXPECT_EQ(p.info(), "Replay of field.txt cancelled after 1 received chunks.");
    // 1200 is from the first entry; the second would have made it 1.
    EXPECT_EQ(p.find<QLabel>(names::FANLabel1)->text(), "FAN1 speed, RPM: 1200");
    // One button serves both states: it cancels a running replay and closes the panel afterwards.
    EXPECT_EQ(button->text(), "Close");
    button->click();
    EXPECT_FALSE(p.main->replayPanel().isVisible());
}

TEST(ReplayPanel, ABadLogIsShownWithItsLine) {
    Panel p;
    p.replay("2010-12-14 13:05:22: Received: !FAN;1200;1300;#\r\n"
             "2010-12-14 13:05:22: Echo: !GV;#\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.driver().running(); }, 10000));
    const QString text = "field.txt cannot be replayed: line 2: unknown entry \"Echo: !GV;#\"";
    EXPECT_EQ(p.prompts.errors, QStringList{"Error: " + text});
    EXPECT_EQ(p.info(), text);
}

// A log from before units were marked, with the PSU switched on twice: judged as one unit, and
// the panel says so; a log that marks its units starts the Report page's unit anew at each.
TEST(ReplayPanel, SaysWhenAnUnmarkedLogLooksLikeMoreThanOneUnit) {
    Panel p;
    p.replay("2010-12-14 13:05:22: Received: !TN;200;#\r\n2010-12-14 13:15:22: Received: !TN;210;#\r\n");
    // The entries are ten minutes apart, so ending within 10 seconds means the default speed does
    // not keep the recorded pace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.driver().running(); }, 10000));
    EXPECT_EQ(p.info(),
              "Replayed field.txt: 2 received chunks.\nWarning: the log marks no units and the PSU was "
              "switched on more than once: everything in it is judged as one unit");
    p.find<QPushButton>(names::bReplayCancel)->click();

    p.replay(
        "2010-12-14 13:05:22: Unit begins: Test Unit; SN-1\r\n2010-12-14 13:05:23: Received: !TN;200;#\r\n"
        "2010-12-14 13:15:22: Unit begins: Test Unit; SN-2\r\n2010-12-14 13:15:23: Received: !TN;210;#\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.driver().running(); }, 10000));
    EXPECT_EQ(p.info(), "Replayed field.txt: 2 received chunks.");
    EXPECT_EQ(p.find<QLineEdit>(names::ReportSN)->text(), "SN-2");
    // The second "Unit begins" dropped the 200 reported for SN-1, so just the 210 of SN-2 is left.
    EXPECT_EQ(p.state->unit.pwrOkOnReports(), std::vector<uint16_t>{210});
}

// The reason comes before the file dialog: no log is chosen for a replay that cannot run.
TEST(ReplayPanel, WhileThePortIsOpenTheReasonIsShownAndNoLogAsked) {
    Panel p;
    // Setting the flag is enough for the refusal; no port is opened.
    p.state->link.PortOpen = true;
    p.find<QAction>(names::mReplayLog)->trigger();
    ASSERT_EQ(p.prompts.failures.size(), 1);
    EXPECT_TRUE(
        p.prompts.failures.first().startsWith("A traffic log is not replayed while the port is open"));
    EXPECT_TRUE(p.prompts.fileDialogs.isEmpty());
    EXPECT_FALSE(p.main->replayPanel().isVisible());
}

} // namespace
