// The real window and serial port against a misbehaving stand: frames cut and joined anyhow,
// garbled, numbered outside the store, a stand that stops answering and a line that vanishes
// in the middle of a cross-load test.
#include "core/ControlNames.h"
#include "operations/results/DataFile.h"
#include "support/WindowBench.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <vector>

using namespace korvane;
using korvane::test::waitUntil;
using korvane::test::WindowBench;

namespace {

struct FaultRun {
    const char *name;
    QStringList simOptions;
    QByteArray general;     // more of section General of settings.ini
    bool crossLoad;         // run the cross-load test; otherwise only poll
    bool everyPointLands;   // all points of the fitted rails, and no error box
    bool conversionBoxes;   // garbled fields reach conversions that are not guarded
    int outOfRange;         // "Point out of range" lines expected
    bool standAnswersAfter; // a later answer of the stand is still shown
    int vanishAfter;        // points sent before the line goes; -1: it stays
};

void PrintTo(const FaultRun &run, std::ostream *os) {
    *os << run.name;
}

// Without the poll the stand's frames come in a fixed order, so the one garbled frame in 101
// never falls near "!ATE" (a lost end reply would hold the run until the idle timeout).
const FaultRun Runs[] = {
    {"split", {"--split"}, {}, true, true, false, 0, true, -1},
    {"join", {"--join", "7"}, {}, true, true, false, 0, true, -1},
    {"split_and_join", {"--split", "--join", "5"}, {}, true, true, false, 0, true, -1},
    {"garble",
     {"--garble", "101", "--seed", "1", "--verbose"},
     "GVTimeout=0\n",
     true,
     false,
     true,
     0,
     true,
     -1},
    {"out_of_range", {"--out-of-range"}, {}, true, true, false, 3, true, -1},
    {"silent", {"--silent-after", "12"}, {}, false, false, false, 0, false, -1},
    {"vanish", {"--vanish-after", "3000"}, {}, true, false, false, 0, false, 3000},
};

// Which grid points hold a measurement, over every channel.
using Presence = std::vector<bool>;

Presence presence(const TestResultStore &store) {
    Presence p;
    p.reserve(ChannelCount * GridRows * GridColumns);
    for (int channel = 1; channel <= ChannelCount; ++channel)
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c)
                p.push_back(store.khx(channel, r, c).Voltage != 0.0f);
    return p;
}

// Points 0 .. count-1 measured on the fitted channels, none beyond them.
::testing::AssertionResult pointsUpTo(const TestResultStore &store, const std::vector<int> &fitted,
                                      int count) {
    for (int channel : fitted)
        for (int n = 0; n < GridRows * GridColumns; ++n) {
            const bool measured = store.khx(channel, n / GridColumns, n % GridColumns).Voltage != 0.0f;
            if (measured != (n < count))
                return ::testing::AssertionFailure()
                       << "channel " << channel << " point " << n << (measured ? " measured" : " missing");
        }
    return ::testing::AssertionSuccess();
}

QByteArray trafficLog(const WindowBench &b) {
    QDir folder(b.folder.filePath("log"));
    const QStringList files = folder.entryList({"*.txt"}, QDir::Files);
    if (files.size() != 1) return {};
    QFile file(folder.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FaultRuns : public ::testing::TestWithParam<FaultRun> {
protected:
    // The traffic log holds every line; the Debug tab keeps only the latest.
    FaultRuns() : b(GetParam().simOptions, "[General]\nWriteLog=1\n" + GetParam().general) {
        QObject::connect(timer(names::GVTimer), &QTimer::timeout, [this] {
            if (b.state->link.PortOpen && b.state->link.StandConnected && !b.state->tests.KhxRunning())
                ++polls;
        });
    }
    QTimer *timer(const QString &name) { return b.find<QTimer>(name); }
    QByteArray log() { return trafficLog(b); }
    // Log lines whose text starts so; the log reaches the disk within a second.
    qsizetype logLines(const QByteArray &start) { return log().count(": " + start); }
    void type(const QString &edit, const char *text, const QString &button) {
        b.find<QLineEdit>(edit)->setText(QLatin1String(text));
        b.click(button);
    }
    std::vector<int> fittedChannels() {
        std::vector<int> channels{1, 2, 3};
        for (int rail = 0; rail < b.find<QLineEdit>(names::testEdit(4))->text().toInt(); ++rail)
            channels.push_back(4 + rail);
        return channels;
    }
    // Waits for the end of the test or of the line; the first error box freezes a picture of
    // what was stored by then. A conversion failure drops the rest of its chunk, which may hold
    // the end reply: once the stand has sent its end, the answer to a poll sent after it shows
    // that every frame before has been handled.
    bool runCrossLoad() {
        b.click(names::bATStart);
        if (!waitUntil([&] { return b.state->tests.KhxRunning() || !b.state->link.PortOpen; })) return false;
        const bool ended = waitUntil(
            [&] {
                if (!b.prompts.failures.isEmpty() && beforeFirstBox.empty())
                    beforeFirstBox = presence(b.state->store);
                return !b.state->tests.KhxRunning() || !b.state->link.PortOpen || b.sim.traced("-> !ATE;#");
            },
            240000);
        if (!ended) return false;
        return !b.state->tests.KhxRunning() || !b.state->link.PortOpen || standAnswers();
    }
    // The stand's own answer to a poll sent from the Debug tab, tried again while garbled.
    bool standAnswers() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            b.find<QLabel>(names::standErrorLabel)->clear();
            type(names::DebugEdit2, "!GV;#", names::bDebugSend);
            if (waitUntil([&] { return b.label(names::standErrorLabel) == "No errors"; }, 20000)) return true;
        }
        return false;
    }

    // The frames the simulator garbled, as it sent them.
    QSet<QByteArray> garbledFrames() {
        static const QByteArray Sent = "-> ", Garbled = "  (garbled)";
        QSet<QByteArray> frames;
        for (const QByteArray &line : b.sim.tracedLines())
            if (line.startsWith(Sent) && line.endsWith(Garbled))
                frames.insert(line.sliced(Sent.size(), line.size() - Sent.size() - Garbled.size()));
        return frames;
    }
    // The point numbers that the simulator's garbled cross-load frames carry.
    QSet<int> garbledPointNumbers() {
        QSet<int> numbers;
        for (const QByteArray &frame : garbledFrames()) {
            if (!frame.startsWith("!G;")) continue;
            bool ok = false;
            const int n = frame.split(';').value(1).toInt(&ok);
            if (ok) numbers.insert(n);
        }
        return numbers;
    }
    // The frames the traffic log names as points out of range.
    QList<QByteArray> loggedOutOfRange() {
        static const QByteArray Marker = ": Point out of range, not stored: ";
        QList<QByteArray> frames;
        for (const QByteArray &line : log().split('\n'))
            if (const qsizetype at = line.indexOf(Marker); at >= 0)
                frames << line.sliced(at + Marker.size()).trimmed();
        return frames;
    }

    WindowBench b;
    long polls = 0;
    Presence beforeFirstBox;
};

TEST_P(FaultRuns, ProgramKeepsItsDataAndStaysUsable) {
    const FaultRun &run = GetParam();
    ASSERT_TRUE(b.connect());
    b.click(names::bPSUON);
    ASSERT_TRUE(waitUntil([&] { return b.label(names::PSUStatusLabel) == "Status: ON"; }));

    if (run.crossLoad) {
        ASSERT_TRUE(runCrossLoad()) << "the cross-load run neither ended nor lost its line";
    } else {
        // Well past the frame after which the stand stops answering.
        ASSERT_TRUE(waitUntil([&] { return polls >= 40; }, 120000));
    }

    const std::vector<int> fitted = fittedChannels();
    if (run.everyPointLands) {
        EXPECT_TRUE(pointsUpTo(b.state->store, fitted, GridRows * GridColumns));
        ASSERT_TRUE(waitUntil([&] { return log().contains(": Executed: !ATE;#"); }));
        EXPECT_EQ(logLines("Unknown command: "), 0);
    }
    if (run.conversionBoxes) {
        // The run went on after each box, and kept what it had stored before the first one.
        EXPECT_FALSE(b.prompts.failures.isEmpty());
        for (const QString &text : b.prompts.failures)
            EXPECT_TRUE(text.contains(QRegularExpression(" is not a valid (integer|floating point) value$")))
                << text.toStdString();
        // A garbled frame that still reads as a point (a digit turned into ";" shifts the fields)
        // may rightly write over an earlier point: the line, not the program, changed it.
        const QSet<int> rewritten = garbledPointNumbers();
        const Presence after = presence(b.state->store);
        for (size_t i = 0; i < beforeFirstBox.size(); ++i)
            if (beforeFirstBox[i] && !rewritten.contains(int(i % (GridRows * GridColumns)))) {
                ASSERT_TRUE(after[i]) << "point " << i << " lost";
            }
        std::cout << "[ garbled  ] " << b.prompts.failures.size() << " error boxes, "
                  << std::count(after.begin(), after.end(), true) << " channel points stored\n";
    } else {
        EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    }
    EXPECT_TRUE(b.prompts.errors.isEmpty()) << b.prompts.errors.join("; ").toStdString();
    if (run.conversionBoxes) {
        // A garbled point number may fall outside the store: that frame, and only a garbled one,
        // is logged (unless a failure earlier in its chunk dropped it).
        const QSet<QByteArray> garbled = garbledFrames();
        for (const QByteArray &frame : loggedOutOfRange())
            EXPECT_TRUE(garbled.contains(frame)) << frame.toStdString();
    } else {
        EXPECT_TRUE(waitUntil([&] { return loggedOutOfRange().size() == run.outOfRange; }));
        for (const char *number : {";12000;", ";65535;", ";-1;"})
            EXPECT_EQ(log().contains(QByteArray("Point out of range, not stored: !G") + number),
                      run.outOfRange > 0)
                << number;
    }

    // The window still handles events: the stand's answer to a poll sent from the Debug tab, or,
    // once the stand is quiet, a typed reply. (Typed text joins whatever partial frame the stand
    // left pending, so it is only typed when nothing more comes.)
    if (run.standAnswersAfter) {
        EXPECT_TRUE(standAnswers());
    } else {
        type(names::DebugEdit1, "!TN;999;#", names::bDebugReceive);
        EXPECT_EQ(b.label(names::PWRONLabel), "PWR_OK ON, ms: 999");
    }

    if (run.vanishAfter >= 0) {
        EXPECT_EQ(b.label(names::ConnectInfoLabel), "Disconnected");
        EXPECT_TRUE(pointsUpTo(b.state->store, fitted, run.vanishAfter));
        const QString file = b.folder.filePath("vanished");
        b.prompts.fileNames = {file};
        b.click(names::bKHXSave);
        ASSERT_EQ(b.prompts.informations.value(0), "Data successfully saved.");
        auto loaded = std::make_unique<TestResultStore>();
        PsuProperties psu;
        ASSERT_TRUE(readDataFile(file + ".dat", *loaded, psu));
        EXPECT_EQ(std::memcmp(&loaded->KhxResults, &b.state->store.KhxResults, sizeof loaded->KhxResults), 0);
        EXPECT_TRUE(pointsUpTo(*loaded, fitted, run.vanishAfter));
        // With the device gone, "Connect" fails with the system's text and changes nothing.
        b.click(names::bConnect);
        EXPECT_EQ(b.prompts.failures.size(), 1);
        EXPECT_EQ(b.label(names::ConnectInfoLabel), "Disconnected");
        EXPECT_FALSE(b.state->link.PortOpen);
    } else {
        EXPECT_EQ(b.label(names::ConnectInfoLabel), "Connected");
        b.click(names::bDisconnect);
        EXPECT_EQ(b.label(names::ConnectInfoLabel), "Disconnected");
        EXPECT_FALSE(b.state->link.PortOpen);
    }
    EXPECT_TRUE(b.prompts.errors.isEmpty()) << b.prompts.errors.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stand, FaultRuns, ::testing::ValuesIn(Runs),
                         [](const auto &info) { return std::string(info.param.name); });

// The error box opens after the port's data handler has returned, so the stand is read on
// while it is open: the rest of the cross-load run, its end reply included, arrives and is
// handled under the first box, later failures are counted, and the run ends by its end reply
// rather than by the idle watch. Only points of the first half are garbled: how many poll
// answers come before the run depends on the machine's speed, so with every frame counted the
// start or end report could be garbled, and a failure drops the rest of its chunk, which must not
// hold the end report. Only a garbled point number fails (the other fields are guarded), so
// every other point is garbled to make a box certain.
TEST(FailureBox, TheStandIsReadWhileTheBoxIsOpen) {
    WindowBench b({"--garble", "2", "--faults-on-points", "--faults-until", "6000"},
                  "[General]\nWriteLog=1\n");
    std::optional<TestEnd> end;
    QObject::connect(&b.state->tests, &RunningTests::ended, [&](const TestEnded &e) {
        if (e.test == TestKind::Khx) end = e.reason;
    });
    ASSERT_TRUE(b.connect());
    b.click(names::bPSUON);
    ASSERT_TRUE(waitUntil([&] { return b.label(names::PSUStatusLabel) == "Status: ON"; }));

    int boxes = 0;
    bool endedUnderTheBox = false;
    b.prompts.whileFailureShown = [&] {
        if (boxes++ > 0) return;
        endedUnderTheBox = waitUntil([&] { return end.has_value(); }, 240000);
    };
    b.click(names::bATStart);
    ASSERT_TRUE(waitUntil([&] { return end.has_value(); }, 240000));
    ASSERT_EQ(boxes, 1);
    EXPECT_TRUE(endedUnderTheBox);
    EXPECT_EQ(end, TestEnd::Completed);

    ASSERT_TRUE(waitUntil([&] { return trafficLog(b).contains(": Executed: !ATE;#"); }));
    const qsizetype failed = trafficLog(b).count(": Not executed: ");
    EXPECT_EQ(b.label(names::statusPanel(2)),
              failed > 1 ? QStringLiteral("More errors: %1").arg(failed - 1) : QString());
}

} // namespace
