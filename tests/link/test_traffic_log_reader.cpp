/*
 * Checks the way back from a log file to the traffic in it: parseLogLine splits one line into
 * time, entry and text, the unit entry functions write and parse their own text, and
 * TrafficLogReader hands out the received, sent and unit entries one by one. Results such as
 * executed frames are passed over. A line without a time stamp continues the entry above it, since
 * received text may itself contain line breaks. The last test closes the circle by reading what
 * TrafficLog wrote.
 */
#include "link/TrafficLog.h"
#include "link/TrafficLogReader.h"
#include "link/UnitEntries.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// A chunk kept after the reader has moved on. Its line counts from 1 and is the one its entry
// starts on.
struct Chunk {
    QByteArray bytes;
    qint64 line;
};

// Chunks handed out before an error stay in the list, so a test can check both.
struct ReadResult {
    QList<Chunk> chunks;
    QString error;
};

ReadResult readAll(const QByteArray &log) {
    QBuffer buffer;
    // Must come before open(), because QBuffer ignores setData() on an open buffer.
    buffer.setData(log);
    buffer.open(QIODevice::ReadOnly);
    TrafficLogReader reader(buffer);
    ReadResult r;
    // next() comes back empty at the end of the log as well as at a bad line; only error() tells
    // the two apart.
    while (const auto chunk = reader.next())
        r.chunks.append({chunk->bytes, chunk->line});
    r.error = reader.error();
    return r;
}

TEST(TrafficLogLine, ReadsTimeEntryAndText) {
    const auto received = parseLogLine("2010-12-14 13:05:22: Received: !FAN;1;2;#");
    // Has to stop the test here, as the lines below dereference the result.
    ASSERT_TRUE(received);
    EXPECT_EQ(received->time, QDateTime(QDate(2010, 12, 14), QTime(13, 5, 22)));
    EXPECT_EQ(received->entry, LogEntry::Received);
    EXPECT_EQ(received->text, "!FAN;1;2;#");

    // Midnight is written as the date alone.
    const auto midnight = parseLogLine("2010-12-15: Not executed: !VC;x;#");
    ASSERT_TRUE(midnight);
    EXPECT_EQ(midnight->time, QDateTime(QDate(2010, 12, 15), QTime(0, 0)));
    EXPECT_EQ(midnight->entry, LogEntry::NotExecuted);

    EXPECT_EQ(parseLogLine("2010-12-14 13:05:22: Unknown command: !XY;#")->entry, LogEntry::UnknownCommand);
    EXPECT_EQ(parseLogLine("2010-12-14 13:05:22: Sent: !GV;#")->entry, LogEntry::Sent);
    // An entry with nothing after it is valid and gives an empty text.
    EXPECT_EQ(parseLogLine("2010-12-14 13:05:22: Received: ")->text, "");
}

// The parts are checked from left to right: date, time, the ": " behind them, then the entry name.
// A time without seconds, as in "13:05", is a bad time.
TEST(TrafficLogLine, SaysWhatIsWrongWithALine) {
    const struct {
        const char *line;
        const char *why;
    } rows[] = {
        {"Received: !FAN;1;2;#", "no time stamp at the start"},
        {"2010-13-14 13:05:22: Received: x", "bad date \"2010-13-14\""},
        {"2010-12-14 25:05:22: Received: x", "bad time \"25:05:22\""},
        {"2010-12-14 13:05", "bad time \"13:05\""},
        {"2010-12-14 13:05:22 Received: x", "no \": \" after the time stamp"},
        {"2010-12-14 13:05:22: Echo: !GV;#", "unknown entry \"Echo: !GV;#\""},
    };
    for (const auto &row : rows) {
        // Fresh for each row, so a message left by the row before cannot pass for this one.
        QString why;
        EXPECT_FALSE(parseLogLine(row.line, &why)) << row.line;
        EXPECT_EQ(why, row.why) << row.line;
    }
}

// Each start and serial number reads back as written; a line break in a typed serial number
// cannot split the entry.
TEST(UnitEntries, ReadBackAsWritten) {
    // "A; B" shows that only the first "; " separates: the start is "Load Data" and the rest,
    // separator included, is the serial number. The "Zürich" row shows that serial numbers are
    // written as UTF-8.
    const struct {
        UnitBegins begins;
        QByteArray text;
    } rows[] = {
        {{UnitStart::TestUnit, "SN-2001"}, "Unit begins: Test Unit; SN-2001"},
        {{UnitStart::NewUnit, ""}, "Unit begins: New Unit; "},
        {{UnitStart::LoadData, "A; B"}, "Unit begins: Load Data; A; B"},
        {{UnitStart::History, QString::fromUtf8("Z\u00fcrich 1")}, "Unit begins: History; Z\xc3\xbcrich 1"},
    };
    for (const auto &row : rows) {
        const QByteArray text = unitBeginsEntry(row.begins);
        // The parser takes the text behind the entry name; "Unit begins: " is 13 bytes long.
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(parseUnitBegins(QByteArrayView(text).sliced(13)), row.begins) << row.text.constData();
    }
    // Each of the two break characters becomes a space, hence two spaces before the 1.
    EXPECT_EQ(unitBeginsEntry({UnitStart::TestUnit, "SN\r\n1"}), "Unit begins: Test Unit; SN  1");
    const QByteArray recorded = unitRecordedEntry({"INCOMPLETE", "SN-9"});
    EXPECT_EQ(recorded, "Unit recorded: INCOMPLETE; SN-9");
    // "Unit recorded: " is 15 bytes long.
    EXPECT_EQ(parseUnitRecorded(QByteArrayView(recorded).sliced(15)), (UnitRecorded{"INCOMPLETE", "SN-9"}));
}

TEST(TrafficLogReader, HandsOutTheReceivedChunksInOrder) {
    const struct {
        const char *name;
        QByteArray log;
        QList<QByteArray> chunks;
        QList<qint64> lines;
    } rows[] = {
        {"other entries passed over",
         "2010-12-14 13:05:22: Received: !FAN;1;2;#!V\r\n"
         "2010-12-14 13:05:22: Executed: !FAN;1;2;#\r\n"
         "2010-12-14 13:05:23: Received: C;0;1;1;1;1;#\r\n"
         "2010-12-14 13:05:23: Not executed: !VC;0;1;1;1;1;# (bad)\r\n",
         {"!FAN;1;2;#!V", "C;0;1;1;1;1;#"},
         {1, 3}},
        {"line breaks the port delivered",
         "2010-12-14 13:05:22: Received: !ERR;0;#\r\n!ERR;1;#\r\n"
         "2010-12-14 13:05:22: Received: a\nb\rc\r\n"
         "2010-12-14 13:05:22: Received: ends with a break\r\n\r\n"
         "2010-12-14 13:05:22: Executed: !ERR;0;#\r\n",
         {"!ERR;0;#\r\n!ERR;1;#", "a\nb\rc", "ends with a break\r\n"},
         {1, 3, 5}},
        {"line ends changed to LF",
         "2010-12-14 13:05:22: Received: !A;#\n2010-12-14 13:05:23: Received: !B;#\n",
         {"!A;#", "!B;#"},
         {1, 2}},
        {"no line end at the end", "2010-12-14 13:05:22: Received: !A;#", {"!A;#"}, {1}},
        {"empty log", "", {}, {}},
        {"no traffic", "2010-12-14 13:05:22: Executed: !A;#\r\n", {}, {}},
        {"frames sent too, in their place",
         "2010-12-14 13:05:22: Sent: !STS;0025;0010;#\r\n2010-12-14 13:05:23: Received: !S;0;5.0;0.5;#\r\n",
         {"!STS;0025;0010;#", "!S;0;5.0;0.5;#"},
         {1, 2}},
        {"unit entries, in their place",
         "2010-12-14 13:05:22: Unit begins: Test Unit; SN 7; A\r\n2010-12-14 13:05:23: Received: "
         "!TN;200;#\r\n"
         "2010-12-14 13:05:24: Unit recorded: PASS; SN 7; A\r\n",
         {"Test Unit; SN 7; A", "!TN;200;#", "PASS; SN 7; A"},
         {1, 2, 3}},
    };
    for (const auto &row : rows) {
        const ReadResult r = readAll(row.log);
        EXPECT_TRUE(r.error.isEmpty()) << row.name << ": " << r.error.toStdString();
        // Stops the test on a mismatch, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(r.chunks.size(), row.chunks.size()) << row.name;
        for (qsizetype i = 0; i < r.chunks.size(); ++i) {
            EXPECT_EQ(r.chunks[i].bytes, row.chunks[i]) << row.name << " chunk " << i;
            EXPECT_EQ(r.chunks[i].line, row.lines[i]) << row.name << " chunk " << i;
        }
    }
}

// An error on the very first line means that the file is no traffic log at all, and the message
// says so. Later errors name their line. A stamp that is present but wrong, such as 13:65:22, is
// an error and not a continuation of the entry above.
TEST(TrafficLogReader, RefusesBadFilesNamingTheLine) {
    const struct {
        const char *name;
        QByteArray log;
        QString error;
        // How many chunks were already handed out when the bad line was met; they are not taken
        // back.
        int chunksBefore;
    } rows[] = {
        {"not a log", "[General]\r\nWriteLog=1\r\n", "not a traffic log (line 1: no time stamp at the start)",
         0},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10),
         "not a traffic log (line 1: no time stamp at the start)", 0},
        {"bad time stamp later",
         "2010-12-14 13:05:22: Received: !A;#\r\n"
         "2010-12-14 13:05:22: Executed: !A;#\r\n"
         "2010-12-14 13:65:22: Received: !B;#\r\n",
         "line 3: bad time \"13:65:22\"", 1},
        {"unknown entry", "2010-12-14 13:05:22: Received: !A;#\r\n2010-12-14 13:05:22: Echo: !B;#\r\n",
         "line 2: unknown entry \"Echo: !B;#\"", 1},
        {"unit entry of no known start",
         "2010-12-14 13:05:22: Received: !A;#\r\n2010-12-14 13:05:22: Unit begins: Scan; SN-1\r\n",
         "line 2: bad unit entry \"Scan; SN-1\"", 1},
        {"unit entry without its serial number field",
         "2010-12-14 13:05:22: Received: !A;#\r\n2010-12-14 13:05:22: Unit recorded: PASS\r\n",
         "line 2: bad unit entry \"PASS\"", 1},
        {"line too long",
         "2010-12-14 13:05:22: Received: !A;#\r\n2010-12-14 13:05:22: Received: " +
             QByteArray(TrafficLogReader::MaxLine + 10, 'x') + "\r\n",
         QStringLiteral("line 2: longer than %1 bytes").arg(TrafficLogReader::MaxLine), 1},
    };
    for (const auto &row : rows) {
        const ReadResult r = readAll(row.log);
        EXPECT_EQ(r.error, row.error) << row.name;
        EXPECT_EQ(r.chunks.size(), row.chunksBefore) << row.name;
    }
}

// Whatever the port delivers, the log the program writes reads back to the same chunks.
TEST(TrafficLogReader, ReadsBackWhatTheLogWrote) {
    // Frames cut in the middle, breaks at the start, inside and at the end of a chunk, and a zero
    // and an 8-bit byte. The length 4 is given because the text would otherwise end at its leading
    // zero.
    const QList<QByteArray> chunks = {"!REP;Stand;#", "!G;1;2",      ";3;#\r\n",
                                      "\r\n!ERR;0;#", "a\r\rb\n\nc", QByteArray("\0\xff;#", 4)};
    QTemporaryDir folder;
    TrafficLog log([] { return QDateTime(QDate(2010, 12, 14), QTime(13, 5, 22)); });
    ASSERT_TRUE(log.open(folder.path() + "/"));
    for (const QByteArray &chunk : chunks) {
        log.writeLine("Received: " + chunk);
        // A stamped line after each chunk marks where the chunk ends, even when it ends in a
        // break, and must not be handed out itself.
        log.writeLine("Executed: !X;#");
    }
    const QString name = log.fileName();
    log.close();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ReadResult r = readAll(file.readAll());
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.chunks.size(), chunks.size());
    for (qsizetype i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(r.chunks[i].bytes, chunks[i]) << i;
}

} // namespace
