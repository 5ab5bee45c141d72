/*
 * Checks the traffic log from the outside: lines are produced by receiving text, sending commands
 * and recording units, and the file on disk is then compared byte for byte. The log takes its time
 * from a clock that the tests set, and that time decides both the file name and the stamp of every
 * line. OpenLog has to come before the traffic, and WriteLog has to be on, for lines to be
 * written.
 */
#include "operations/link/StandLink.h"
#include "operations/receive/ReceiveText.h"
#include "operations/unit/UnitUnderTest.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Gives the file name "2010-12-14 13-05-22.txt"; the time has dashes there because Windows allows
// no ':' in file names.
const QDateTime created(QDate(2010, 12, 14), QTime(13, 5, 22));

struct Logging : korvane::test::ProgramFixture {
    Logging() {
        // Reads the member at each call, so a test moves time on by assigning to now. The lambda
        // keeps this object's address, so a Logging must not be copied or moved.
        state->log.setClock([this] { return now; });
        state->settings.WriteLog = true;
    }
    // Closes the log first so that buffered lines are in the file. It looks for the name made from
    // the creation time, so it reads the first file even after a second one was opened.
    QByteArray fileBytes() {
        state->log.close();
        QFile f(state->basePath + "log/2010-12-14 13-05-22.txt");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QDateTime now = created;
};

TEST(TrafficLog, CreatesTheFolderAndNamesTheFileAfterItsCreation) {
    Logging l;
    OpenLog(l.program);
    EXPECT_TRUE(QFile::exists(l.state->basePath + "log/2010-12-14 13-05-22.txt"));
    EXPECT_TRUE(l.prompts.errors.isEmpty());
}

TEST(TrafficLog, WritesReceivedAndExecutedLinesWithTimeStamps) {
    Logging l;
    OpenLog(l.program);
    // The chunk stops inside "!VC". Received lines show the chunks as they came, while the
    // Executed line shows the frame put together from both.
    ReceiveText(l.program, "!FAN;1200;1300;#!VC;0");
    // At exactly midnight the stamp is the date alone, with no time behind it.
    l.now = QDateTime(QDate(2010, 12, 15), QTime(0, 0));
    ReceiveText(l.program, ";1;1;1;1;#");
    EXPECT_EQ(l.fileBytes(), "2010-12-14 13:05:22: Received: !FAN;1200;1300;#!VC;0\r\n"
                             "2010-12-14 13:05:22: Executed: !FAN;1200;1300;#\r\n"
                             "2010-12-15: Received: ;1;1;1;1;#\r\n"
                             "2010-12-15: Executed: !VC;0;1;1;1;1;#\r\n");
}

TEST(TrafficLog, FramesSentAreLoggedUnlessSwitchedOff) {
    Logging l;
    l.port.opened = true;
    OpenLog(l.program);
    SendCommand(l.program, "!STS;0025;0200;#");
    l.state->settings.LogSentFrames = false; // for tools that cannot take the line
    SendCommand(l.program, "!GV;#");
    EXPECT_EQ(l.fileBytes(), "2010-12-14 13:05:22: Sent: !STS;0025;0200;#\r\n");
}

TEST(TrafficLog, UnitEntriesAreLoggedUnlessSwitchedOff) {
    Logging l;
    OpenLog(l.program);
    LogUnitBegins(*l.state, {UnitStart::TestUnit, "SN-1"});
    LogUnitRecorded(*l.state, {"PASS", "SN-1"});
    l.state->settings.LogUnitEntries = false; // for tools that cannot take the lines
    LogUnitBegins(*l.state, {UnitStart::NewUnit, ""});
    EXPECT_EQ(l.fileBytes(), "2010-12-14 13:05:22: Unit begins: Test Unit; SN-1\r\n"
                             "2010-12-14 13:05:22: Unit recorded: PASS; SN-1\r\n");
}

TEST(TrafficLog, SwitchingLoggingOffStopsLinesButKeepsTheFile) {
    Logging l;
    OpenLog(l.program);
    l.state->settings.WriteLog = false;
    ReceiveText(l.program, "!ERR;0;#");
    l.state->settings.WriteLog = true;
    // A file made now would be named 13-05-32, so a second one could not hide behind the first in
    // the count below.
    l.now = l.now.addSecs(10);
    OpenLog(l.program); // a second opening makes no second file
    ReceiveText(l.program, "!ERR;1;#");
    EXPECT_EQ(QDir(l.state->basePath + "log").entryList(QDir::Files).size(), 1);
    EXPECT_EQ(l.fileBytes(), "2010-12-14 13:05:32: Received: !ERR;1;#\r\n"
                             "2010-12-14 13:05:32: Executed: !ERR;1;#\r\n");
}

TEST(TrafficLog, ClosedLogOpensAgainWithANewFile) {
    Logging l;
    OpenLog(l.program);
    ReceiveText(l.program, "!ERR;0;#");
    l.state->log.close();
    EXPECT_FALSE(l.state->log.isOpen());
    // Moved on so that the new file gets a name of its own, 13-05-27.
    l.now = l.now.addSecs(5);
    OpenLog(l.program);
    EXPECT_TRUE(l.state->log.isOpen());
    ReceiveText(l.program, "!ERR;1;#");
    l.state->log.close();
    QFile second(l.state->basePath + "log/2010-12-14 13-05-27.txt");
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "2010-12-14 13:05:27: Received: !ERR;1;#\r\n"
                                "2010-12-14 13:05:27: Executed: !ERR;1;#\r\n");
    // The first file must still hold just its own two lines, with nothing of the second session
    // added.
    EXPECT_EQ(l.fileBytes(), "2010-12-14 13:05:22: Received: !ERR;0;#\r\n"
                             "2010-12-14 13:05:22: Executed: !ERR;0;#\r\n");
}

TEST(TrafficLog, AFolderThatCannotBeMadeIsReportedAndRetriedLater) {
    Logging l;
    // A plain file with the folder's name keeps the folder from being created.
    QFile blocker(l.state->basePath + "log");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    OpenLog(l.program);
    EXPECT_EQ(l.prompts.errors, QStringList{"Error: Error initializing log file!"});
    EXPECT_FALSE(l.state->log.isOpen());
    ReceiveText(l.program, "!ERR;0;#"); // silently not written

    QFile::remove(l.state->basePath + "log");
    OpenLog(l.program);
    EXPECT_TRUE(l.state->log.isOpen());
}

TEST(TrafficLog, LinesReachTheDiskWithinASecond) {
    Logging l;
    OpenLog(l.program);
    QFile f(l.state->basePath + "log/2010-12-14 13-05-22.txt");
    // Read through a second handle while the log stays open, because fileBytes() would close it
    // and so force the lines out.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A steady stream: the log's clock says when a second has passed.
    ReceiveText(l.program, "!ERR;0;#");
    l.now = created.addMSecs(999);
    ReceiveText(l.program, "!ERR;1;#");
    // The oldest waiting line is now 1000 ms old, so the next line written takes everything up to
    // itself to the disk.
    l.now = created.addMSecs(1000);
    ReceiveText(l.program, "!ERR;2;#");
    // Everything up to the line that found the oldest one a second old.
    QByteArray stream = f.readAll();
    EXPECT_TRUE(stream.startsWith("2010-12-14 13:05:22: Received: !ERR;0;#\r\n"
                                  "2010-12-14 13:05:22: Executed: !ERR;0;#\r\n"
                                  "2010-12-14 13:05:22: Received: !ERR;1;#\r\n"
                                  "2010-12-14 13:05:22: Executed: !ERR;1;#\r\n"
                                  "2010-12-14 13:05:23: Received: !ERR;2;#\r\n"))
        << stream.toStdString();

    // The line after it, with nothing after that, still gets there.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Reading goes on from where the last call stopped, so only new bytes are added. The
            // log's clock stands still here; the wait runs the event loop in real time.
            stream += f.readAll();
            return stream.endsWith("2010-12-14 13:05:23: Executed: !ERR;2;#\r\n");
        },
        10000))
        << stream.toStdString();
}

} // namespace
