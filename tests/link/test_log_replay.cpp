/*
 * Replays recorded traffic logs into the program and checks what reaches its controls, its port,
 * its own log and its link state. Each test writes a log to a temporary folder, starts the replay
 * on it and waits on the chunk count or on the end of the run. The tests pin down that a replay
 * feeds the receive path but sends nothing, that it is refused while the port is open or a test
 * runs, and that a finished, cancelled or failed replay leaves the link no longer marked as
 * replaying.
 */
#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/connection/Connection.h"
#include "operations/link/StandLink.h"
#include "operations/receive/LogReplay.h"
#include "operations/receive/ReceiveText.h"
#include "support/ProgramFixture.h"
#include "support/StandSimProcess.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ProgramFixture;
using korvane::test::waitUntil;

namespace {

// The replay works on the fixture's program, which as part of the base class is built before it
// and destroyed after it.
struct Replay : ProgramFixture {
    Replay() { BindPort(program); }
    // One fixed path, so a second call on the same fixture replaces the first log. The file is
    // closed on return, so the whole text is there when the replay opens it.
    QString writeLog(const QByteArray &bytes) {
        const QString path = folder.filePath("field.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    bool finished() {
        return waitUntil([&] { return !replay.running(); });
    }
    LogReplay replay{program};
};

// The second chunk comes an hour after the first: at the recorded pace the replay waits there.
const QByteArray TwoHoursLog = "2010-12-14 13:05:22: Received: !REP;Field stand;#!FAN;1200;1300;#\r\n"
                               "2010-12-14 13:05:22: Executed: !REP;Field stand;#\r\n"
                               "2010-12-14 13:05:22: Executed: !FAN;1200;1300;#\r\n"
                               "2010-12-14 14:05:22: Received: !FAN;x;7;#!ERR;3;#\r\n";

TEST(LogReplay, FeedsTheReceivePathAndSendsNothing) {
    Replay r;
    // The program's own log is switched on before the replay starts; otherwise the check at the
    // end, that nothing of the replay got into it, would have no file to read.
    r.state->settings.WriteLog = true;
    OpenLog(r.program);
    ASSERT_TRUE(r.replay.start(r.writeLog(TwoHoursLog), ReplayPace::AsRecorded));
    ASSERT_TRUE(waitUntil([&] { return r.replay.chunks() == 1; }));
    EXPECT_TRUE(r.replay.running());
    EXPECT_EQ(r.controls.text(names::FANLabel1), "FAN1 speed, RPM: 1200");
    EXPECT_EQ(r.controls.statusText, "Field stand");
    EXPECT_TRUE(r.controls.debugLines.contains("Received: !REP;Field stand;#!FAN;1200;1300;#"));
    // The log's greeting shows the stand connected, yet nothing goes out and nothing connects.
    r.run([&] { PollTick(r.program); });
    r.run([&] { SendCommand(r.program, "!PN;#"); });
    r.run([&] { Connect(r.program); });
    // The whole list is compared, so a message from the poll as well would fail the test.
    EXPECT_EQ(r.prompts.failures,
              QStringList(2, "Nothing is sent to the stand while a traffic log is replayed."));
    EXPECT_FALSE(r.port.isOpen());
    EXPECT_TRUE(r.port.written.isEmpty());

    // Emptied so that the count further down covers the second chunk alone.
    r.prompts.failures.clear();
    // The new pace has to reach a replay that is already waiting: with the recorded hour still to
    // run, finished() would not come true in time.
    r.replay.setPace(ReplayPace::Fastest);
    ASSERT_TRUE(r.finished());
    EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Done);
    // Four lines make two chunks: a Received line counts as one, however many frames it holds, and
    // an Executed line adds none.
    EXPECT_EQ(r.replay.chunks(), 2);
    // A bad frame of the log is shown as the port's would be; the frames after it still count.
    EXPECT_EQ(r.prompts.failures.size(), 1);
    EXPECT_EQ(r.controls.text(names::standErrorLabel), "Error #3");
    EXPECT_FALSE(r.state->link.Replaying);
    EXPECT_FALSE(r.state->link.StandConnected);
    EXPECT_EQ(r.controls.text(names::ConnectInfoLabel), "Disconnected");

    // This run's log holds nothing of the replay.
    r.state->log.close();
    // With no file in the folder, value(0) gives an empty entry, and the open below fails the test
    // instead of reading out of range.
    QFile log(QDir(r.state->basePath + "log").entryInfoList(QDir::Files).value(0).filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    EXPECT_FALSE(written.contains("Field stand"));
    EXPECT_FALSE(written.contains("1200"));
}

// The stand's text would cut into the log's frames (a replay once left it in the port, whose
// handler then spun on it), and a run's points would mix with the log's.
TEST(LogReplay, IsRefusedWhileThePortIsOpenOrATestRuns) {
    const QString portOpen = "A traffic log is not replayed while the port is open: the stand's "
                             "replies would mix with the log's. Disconnect first.";
    const QString testRuns =
        "A traffic log is not replayed while a test runs: the log's points would mix with the run's.";
    // Each row brings the program into a state that must block a replay. The first two show that
    // an open port is enough, with or without a greeting; the last that a test counts as running
    // once its start is sent, before the stand answers.
    const struct {
        const char *name;
        std::function<void(Replay &)> setUp;
        QString refusal;
    } rows[] = {
        {"port open, no greeting yet", [](Replay &r) { r.run([&] { Connect(r.program); }); }, portOpen},
        {"connected",
         [](Replay &r) {
             r.run([&] { Connect(r.program); });
             r.port.feed("!REP;Live stand;#");
         },
         portOpen},
        {"cross-load running", [](Replay &r) { r.run([&] { ReceiveText(r.program, "!AT;#"); }); }, testRuns},
        {"start sent, no answer yet", [](Replay &r) { TestStartSent(*r.state, r.controls, TestKind::Pfc); },
         testRuns},
    };
    // A fresh fixture for each row, so that no open port or running test carries over.
    for (const auto &row : rows) {
        Replay r;
        row.setUp(r);
        // Drops whatever the set-up itself reported, leaving the refusal as the only message.
        r.prompts.failures.clear();
        const QString log = r.writeLog(TwoHoursLog);
        r.run([&] { r.replay.start(log, ReplayPace::Fastest); });
        EXPECT_EQ(r.prompts.failures, QStringList{row.refusal}) << row.name;
        EXPECT_FALSE(r.replay.running()) << row.name;
        EXPECT_FALSE(r.state->link.Replaying) << row.name;
        // At the fastest pace the log's greeting would soon put this text there, so it shows that
        // no chunk was fed.
        EXPECT_NE(r.controls.statusText, "Field stand") << row.name;
    }
}

TEST(LogReplay, CancelStopsBetweenChunksAndRestoresTheLink) {
    Replay r;
    ASSERT_TRUE(r.replay.start(r.writeLog(TwoHoursLog), ReplayPace::AsRecorded));
    ASSERT_TRUE(waitUntil([&] { return r.replay.chunks() == 1; }));
    EXPECT_EQ(r.controls.text(names::ConnectInfoLabel), "Connected"); // the log's own greeting
    r.replay.cancel();
    EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Cancelled);
    EXPECT_EQ(r.replay.chunks(), 1);
    // The error frame is in the second chunk, so its absence shows that cancelling dropped the
    // waiting chunk instead of feeding it.
    EXPECT_NE(r.controls.text(names::standErrorLabel), "Error #3");
    EXPECT_FALSE(r.state->link.Replaying);
    EXPECT_FALSE(r.state->link.StandConnected);
    EXPECT_EQ(r.controls.text(names::ConnectInfoLabel), "Disconnected");
    EXPECT_TRUE(r.controls.enabled[names::bConnect]);
    EXPECT_FALSE(r.controls.timers[names::GVTimer].enabled);
}

TEST(LogReplay, ABadLineEndsTheReplayNamingIt) {
    const struct {
        const char *name;
        QByteArray log;
        QString error;
        int chunks;
    } rows[] = {
        {"not a log", "Data file\r\n", "not a traffic log (line 1: no time stamp at the start)", 0},
        {"bad line",
         "2010-12-14 13:05:22: Received: !FAN;1200;1300;#\r\n"
         "2010-12-14 13:05:22: Executed: !FAN;1200;1300;#\r\n"
         "2010-12-14 13:05:2x: Received: !ERR;3;#\r\n",
         "line 3: bad time \"13:05:2x\"", 1},
        // Nothing replayed must not pass for a replay of a run that received nothing.
        {"empty", "", "the log is empty", 0},
        {"nothing received",
         "2010-12-14 13:05:22: Executed: !FAN;1200;1300;#\r\n2010-12-15: Unknown command: !X;#\r\n",
         "the log holds no received text", 0},
    };
    for (const auto &row : rows) {
        Replay r;
        // The start succeeds even for a file that is no log; the fault shows up later, in
        // outcome() and error().
        ASSERT_TRUE(r.replay.start(r.writeLog(row.log), ReplayPace::Fastest)) << row.name;
        ASSERT_TRUE(r.finished()) << row.name;
        EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Failed) << row.name;
        EXPECT_EQ(r.replay.error(), row.error) << row.name;
        EXPECT_EQ(r.replay.chunks(), row.chunks) << row.name;
        EXPECT_FALSE(r.state->link.Replaying) << row.name;
    }

    // A file that cannot be opened is different: start() itself returns false, and the reason is
    // in error() at once.
    Replay missing;
    EXPECT_FALSE(missing.replay.start(missing.folder.filePath("none.txt"), ReplayPace::Fastest));
    EXPECT_TRUE(missing.replay.error().startsWith("cannot be opened: "))
        << missing.replay.error().toStdString();
    EXPECT_FALSE(missing.state->link.Replaying);
}

} // namespace
