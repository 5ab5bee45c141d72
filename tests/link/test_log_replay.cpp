#include "core/ControlNames.h"
#include "operations/connection/Connection.h"
#include "operations/link/StandLink.h"
#include "operations/receive/LogReplay.h"
#include "support/ProgramFixture.h"
#include "support/StandSimProcess.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ProgramFixture;
using korvane::test::waitUntil;

namespace {

struct Replay : ProgramFixture {
    Replay() { BindPort(program); }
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

TEST(LogReplay, FeedsTheReceivePathWhileTheLiveLinkWaits) {
    Replay r;
    r.state->settings.WriteLog = true;
    OpenLog(r.program);
    r.run([&] { Connect(r.program); });
    r.port.feed("!REP;Live stand;#");
    ASSERT_TRUE(r.state->link.StandConnected);
    r.port.written.clear();
    r.port.feed("!FAN;1;");

    ASSERT_TRUE(r.replay.start(r.writeLog(TwoHoursLog), ReplayPace::AsRecorded));
    ASSERT_TRUE(waitUntil([&] { return r.replay.chunks() == 1; }));
    EXPECT_TRUE(r.replay.running());
    EXPECT_EQ(r.controls.text(names::FANLabel1), "FAN1 speed, RPM: 1200");
    EXPECT_EQ(r.controls.statusText, "Field stand");
    EXPECT_TRUE(r.controls.debugLines.contains("Received: !REP;Field stand;#!FAN;1200;1300;#"));
    // The stand goes on talking and the poll ticks: its text waits in the port, nothing is sent.
    r.port.feed("2;#");
    r.run([&] { PollTick(r.program); });
    r.run([&] { SendCommand(r.program, "!PN;#"); });
    r.run([&] { Connect(r.program); });
    EXPECT_EQ(r.prompts.failures,
              QStringList(2, "Nothing is sent to the stand while a traffic log is replayed."));
    EXPECT_TRUE(r.port.written.isEmpty());
    EXPECT_EQ(r.port.incoming, "2;#");

    r.prompts.failures.clear();
    r.replay.setPace(ReplayPace::Fastest);
    ASSERT_TRUE(r.finished());
    EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Done);
    EXPECT_EQ(r.replay.chunks(), 2);
    // A bad frame of the log is shown as the port's would be; the frames after it still count.
    EXPECT_EQ(r.prompts.failures.size(), 1);
    EXPECT_EQ(r.controls.text(names::standErrorLabel), "Error #3");
    // The live link is back as it was, with the text that waited joined to its pending part.
    EXPECT_FALSE(r.state->link.Replaying);
    EXPECT_TRUE(r.state->link.StandConnected);
    EXPECT_EQ(r.state->standText, "Live stand");
    EXPECT_EQ(r.controls.statusText, "Live stand");
    EXPECT_EQ(r.controls.text(names::ConnectInfoLabel), "Connected");
    EXPECT_TRUE(r.controls.timers[names::GVTimer].enabled);
    EXPECT_EQ(r.controls.text(names::FANLabel1), "FAN1 speed, RPM: 1");
    EXPECT_TRUE(r.port.written.isEmpty());

    // This run's log holds only what the stand itself sent.
    r.state->log.close();
    QFile log(QDir(r.state->basePath + "log").entryInfoList(QDir::Files).value(0).filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    EXPECT_TRUE(written.contains("Received: !FAN;1;\r\n"));
    EXPECT_FALSE(written.contains("Field stand"));
    EXPECT_FALSE(written.contains("1200"));
}

TEST(LogReplay, CancelStopsBetweenChunksAndRestoresTheLink) {
    Replay r;
    ASSERT_TRUE(r.replay.start(r.writeLog(TwoHoursLog), ReplayPace::AsRecorded));
    ASSERT_TRUE(waitUntil([&] { return r.replay.chunks() == 1; }));
    EXPECT_EQ(r.controls.text(names::ConnectInfoLabel), "Connected"); // the log's own greeting
    r.replay.cancel();
    EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Cancelled);
    EXPECT_EQ(r.replay.chunks(), 1);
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
    };
    for (const auto &row : rows) {
        Replay r;
        ASSERT_TRUE(r.replay.start(r.writeLog(row.log), ReplayPace::Fastest)) << row.name;
        ASSERT_TRUE(r.finished()) << row.name;
        EXPECT_EQ(r.replay.outcome(), LogReplay::Outcome::Failed) << row.name;
        EXPECT_EQ(r.replay.error(), row.error) << row.name;
        EXPECT_EQ(r.replay.chunks(), row.chunks) << row.name;
        EXPECT_FALSE(r.state->link.Replaying) << row.name;
    }

    Replay missing;
    EXPECT_FALSE(missing.replay.start(missing.folder.filePath("none.txt"), ReplayPace::Fastest));
    EXPECT_TRUE(missing.replay.error().startsWith("cannot be opened: "))
        << missing.replay.error().toStdString();
    EXPECT_FALSE(missing.state->link.Replaying);
}

} // namespace
