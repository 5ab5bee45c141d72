// The stand simulator as the program meets it: a real pty behind a symlink, frames cut by the
// program's own assembler and read by its own field reader.
#include "link/FrameAssembler.h"
#include "link/StandFrame.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace korvane;

namespace {

// Generous bounds so a slow, busy machine still passes; the sim normally answers at once.
constexpr int AnswerWaitMs = 10000;
// For whole test runs, which send up to 12000 points.
constexpr int TestWaitMs = 120000;

// Gives the part before the first semicolon with its exclamation mark: "!REP" for "!REP;Stand
// 1;#". Returned as an own copy, so it does not depend on the frame.
QByteArray Tag(const QByteArray &frame) {
    return StandFrame(frame).tag().toByteArray();
}

// The tag and each field are closed by a semicolon, so a frame with n fields has n + 1 of them:
// "!ERR;0;#" has two.
int SeparatorCount(const QByteArray &frame) {
    return int(frame.count(';'));
}

// Both ends are included. Field 1 is the first one after the tag.
bool AllFieldsNumeric(const QByteArray &frame, int from, int to) {
    const StandFrame f(frame);
    for (int k = from; k <= to; ++k)
        if (!f.tryReal(k)) return false;
    return true;
}

// Runs one simulator process and holds the program's end of its line. Received bytes are cut into
// frames and queued; the read methods take frames off that queue in order of arrival, so a frame
// is handed out once.
class StandSim {
public:
    explicit StandSim(QStringList options = {}) {
        link_ = dir_.filePath("stand");
        // With --verbose the simulator traces every frame on its error channel; the test reads it.
        if (!options.contains("--verbose")) process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The fixed seed gives each run the same random sequence. Both options are appended after
        // those of the test.
        process_.start(KORVANE_STAND_SIM, options << "--link" << link_ << "--seed"
                                                  << "7");
        // The simulator prints its path as the first line of output. Waiting for it ensures that
        // the path exists before it is opened.
        if (!process_.waitForReadyRead(AnswerWaitMs)) throw std::runtime_error("simulator printed no path");
        printed_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        open();
    }
    // Asks the process to end first, so that it can remove its link, and kills it only after the
    // wait has run out. The last wait collects a killed process. Tests that have already ended the
    // process skip all this.
    ~StandSim() {
        if (fd_ >= 0) ::close(fd_);
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(AnswerWaitMs)) process_.kill();
            process_.waitForFinished();
        }
    }

    // As the program's serial port does on Connect and Disconnect.
    void open() {
        // O_NONBLOCK lets read() return at once when nothing has arrived, which readSome() relies
        // on. O_NOCTTY keeps the pty from becoming the controlling terminal of the test.
        fd_ = ::open(QFile::encodeName(printed_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) throw std::runtime_error("cannot open the printed path");
        termios tio{};
        tcgetattr(fd_, &tio);
        // In its default line mode a terminal holds input back until a newline, and frames end in
        // "#" without one. Raw mode also turns off echo and character translation.
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the line as closed, so that the destructor does not close the same descriptor
        // number again.
        fd_ = -1;
    }

    QString link() const { return link_; }
    QString printed() const { return printed_; }
    QProcess &process() { return process_; }

    void send(QByteArrayView bytes) {
        // The whole command must go out in one write; a short or failed write fails the test.
        ASSERT_EQ(::write(fd_, bytes.data(), size_t(bytes.size())), bytes.size());
    }

    // Frames up to and including the first one with `tag`; what came after it stays queued.
    QList<QByteArray> readUntil(const QByteArray &tag, int waitMs = AnswerWaitMs) {
        QElapsedTimer clock;
        clock.start();
        // The scan position outlives each round, so a queued frame is compared with the tag only
        // once.
        for (qsizetype scanned = 0;;) {
            for (; scanned < queued_.size(); ++scanned)
                if (Tag(queued_[scanned]) == tag) {
                    QList<QByteArray> head = queued_.first(scanned + 1);
                    queued_.remove(0, scanned + 1);
                    return head;
                }
            if (clock.elapsed() > waitMs || !readSome(50)) {
                // On timeout everything queued is handed over, without the wanted tag and possibly
                // empty. Callers therefore check the tag of the last frame where the answer is in
                // doubt.
                if (clock.elapsed() > waitMs) return std::exchange(queued_, {});
            }
        }
    }

    // What the simulator has traced by the last call of traced().
    const QByteArray &trace() const { return trace_; }
    // Whether the simulator's trace shows `line` within waitMs (needs --verbose).
    bool traced(const QByteArray &line, int waitMs = AnswerWaitMs) {
        // waitForReadyRead() watches the current read channel, so it must be the error channel for
        // new trace text to end the wait.
        process_.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            trace_ += process_.readAllStandardError();
            // The newlines on both sides make only a whole line match; the one put in front lets
            // the very first line match too. The trace accumulates, so a line that arrived during
            // an earlier call is also found.
            if (("\n" + trace_).contains("\n" + line + "\n")) return true;
            if (clock.elapsed() > waitMs) return false;
            process_.waitForReadyRead(50);
        }
    }

    // Whatever has arrived and was not read yet, without waiting.
    QList<QByteArray> readNow() {
        // Repeats until a read brings nothing. The start of an incomplete frame stays in pending_
        // for the next call.
        while (readSome(0)) {
        }
        return std::exchange(queued_, {});
    }

private:
    // Reads first and waits only when nothing was there. It returns false even if the wait ended
    // because data arrived, so the caller has to call again to fetch it.
    bool readSome(int pollMs) {
        char buffer[1 << 16];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, pollMs);
            return false;
        }
        // The assembler lives for this one read, while pending_ carries an unfinished frame over
        // to the next. Each frame is copied, as the view passed in need not outlast the call.
        FrameAssembler(pending_).feed(QByteArrayView(buffer, n),
                                      [&](QByteArrayView frame) { queued_.append(frame.toByteArray()); });
        return true;
    }

    // Declared before process_, so it is destroyed after it, and the folder with the link exists
    // for as long as the process does.
    QTemporaryDir dir_;
    QString link_, printed_;
    QProcess process_;
    int fd_ = -1;
    QByteArray pending_;
    QList<QByteArray> queued_;
    QByteArray trace_;
};

// ---------------------------------------------------------------- single answers

struct AnswerCase {
    const char *why;
    QStringList options;
    QByteArray command;
    QByteArray reply; // exact reply, or "!tag;" when bounds are given for its first field
    // Both bounds are inclusive. A most of 0 selects the exact comparison with reply.
    int least = 0, most = 0;
};

void PrintTo(const AnswerCase &c, std::ostream *os) {
    *os << c.why;
}

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ReplyMatches) {
    const AnswerCase c = GetParam();
    StandSim sim(c.options);
    EXPECT_EQ(sim.printed(), sim.link());
    sim.send(c.command);
    // For "!TN;" with bounds 100 and 450 the tag is "!TN", and field 1 of the answer must lie
    // between the two. For an exact reply the tag only tells where to stop reading.
    const QByteArray tag = Tag(c.reply);
    const QList<QByteArray> frames = sim.readUntil(tag);
    ASSERT_FALSE(frames.isEmpty()) << c.why;
    const QByteArray &reply = frames.last();
    // Needed because a timeout returns whatever else had arrived.
    ASSERT_EQ(Tag(reply), tag) << c.why;
    if (c.most == 0) {
        EXPECT_EQ(reply, c.reply) << c.why;
    } else {
        const auto ms = StandFrame(reply).tryInteger(1);
        ASSERT_TRUE(ms) << reply.constData();
        EXPECT_GE(*ms, c.least) << c.why;
        EXPECT_LE(*ms, c.most) << c.why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandSim, Answers,
    ::testing::Values(AnswerCase{"default greeting", {}, "!!!;#", "!REP;Korvane stand simulator;#"},
                      AnswerCase{"own greeting", {"--greeting", "Stand 1"}, "!!!;#", "!REP;Stand 1;#"},
                      AnswerCase{"a healthy PSU signals PWR_OK in time", {}, "!PN;#", "!TN;", 100, 450},
                      AnswerCase{"a slow PSU on demand", {"--pwr-ok-ms", "600"}, "!PN;#", "!TN;600;#"},
                      AnswerCase{"hold-up time after switching off", {}, "!PN;#!PF;#", "!TF;", 10, 40}),
    korvane::test::RowName());

// ---------------------------------------------------------------- live readings

struct Status {
    // Both maps keep one frame per key, so their sizes count different channels and tags, not
    // frames received.
    QMap<int, QByteArray> channels; // "!VC" by wire number
    QMap<QByteArray, QByteArray> others;
};

Status Poll(StandSim &sim) {
    sim.send("!GV;#");
    Status status;
    // "!ERR" closes the answer to a poll, so reading up to it takes in the whole burst of 17
    // frames: 13 channels and 4 others.
    for (const QByteArray &frame : sim.readUntil("!ERR")) {
        if (Tag(frame) == "!VC")
            status.channels.insert(*StandFrame(frame).tryInteger(1), frame);
        else
            status.others.insert(Tag(frame), frame);
    }
    return status;
}

float Field(const QByteArray &frame, int k) {
    // A missing or unreadable field becomes NAN, for which EXPECT_LT, EXPECT_GT and EXPECT_NEAR
    // all fail. A fallback of 0 would pass as a rail that is off.
    return StandFrame(frame).tryReal(k).value_or(NAN);
}

TEST(StandSim, PollAnswersEveryChannelAndTheStatusReplies) {
    StandSim sim;
    const Status status = Poll(sim);
    // QMap returns its keys sorted, so one comparison proves that no channel is missing and none
    // is extra.
    ASSERT_EQ(status.channels.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int w = 0; w <= 10; ++w) {
        const QByteArray &vc = status.channels[w];
        EXPECT_EQ(SeparatorCount(vc), 6) << vc.constData();
        EXPECT_TRUE(AllFieldsNumeric(vc, 1, 5)) << vc.constData();
        // The PSU starts off; only the standby rail is up.
        if (w == 2)
            EXPECT_NEAR(Field(vc, 2), 5.0, 0.25);
        else
            EXPECT_LT(Field(vc, 2), 0.1) << vc.constData();
    }
    for (int w : {11, 12})
        EXPECT_TRUE(AllFieldsNumeric(status.channels[w], 1, 2));
    EXPECT_NEAR(Field(status.channels[12], 2), 5.0, 0.25);

    ASSERT_EQ(status.others.keys(), (QList<QByteArray>{"!ERR", "!FAN", "!MT", "!MVC"}));
    EXPECT_EQ(status.others["!ERR"], "!ERR;0;#");
    EXPECT_TRUE(AllFieldsNumeric(status.others["!FAN"], 1, 2)) << status.others["!FAN"].constData();
    EXPECT_TRUE(AllFieldsNumeric(status.others["!MT"], 1, 4)) << status.others["!MT"].constData();
    EXPECT_TRUE(AllFieldsNumeric(status.others["!MVC"], 1, 4)) << status.others["!MVC"].constData();
}

TEST(StandSim, LoadCurrentSagsItsRailAndRaisesNoiseAndInputPower) {
    StandSim sim;
    sim.send("!PN;#");
    // The PSU starts off, so the idle reading is taken only after its power-on report.
    sim.readUntil("!TN");
    const Status idle = Poll(sim);
    EXPECT_NEAR(Field(idle.channels[3], 2), 12.0, 0.6);
    EXPECT_NEAR(Field(idle.channels[11], 2), 12.0, 0.6); // the -12V magnitude

    // Puts 40 A on channel 3, the 12 V rail: about 480 W.
    sim.send("!SC;3;40;#");
    const Status loaded = Poll(sim);
    const QByteArray &before = idle.channels[3], &after = loaded.channels[3];
    EXPECT_NEAR(Field(after, 3), 40, 0.5);
    // Field 2 is the voltage, field 3 the current and field 4 the noise. The margin of 0.05 V
    // keeps a tiny fluctuation from counting as sag.
    EXPECT_LT(Field(after, 2), Field(before, 2) - 0.05);
    EXPECT_GT(Field(after, 4), Field(before, 4));
    // 480 / 0.95 is about 505 W at the input.
    EXPECT_GT(Field(loaded.others["!MVC"], 4), 480 / 0.95); // 480 W out means more than that in
    EXPECT_LT(Field(idle.others["!MVC"], 4), 100);

    sim.send("!PF;#");
    sim.readUntil("!TF");
    EXPECT_LT(Field(Poll(sim).channels[3], 2), 0.1);
}

// ---------------------------------------------------------------- tests

struct RunCase {
    const char *why;
    QByteArray command;
    QByteArray start; // empty: the test has no start report
    QByteArray point;
    int points;
    int separators; // per point frame: number + fields, each closed by ";"
    QByteArray end;
    // Further checks on the numbered points; null when count and shape are enough.
    void (*inspect)(const QMap<int, QByteArray> &points) = nullptr;
};

void PrintTo(const RunCase &c, std::ostream *os) {
    *os << c.why;
}

class TestRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(TestRuns, StartPointsEnd) {
    const RunCase c = GetParam();
    StandSim sim({"--pace", "0"});
    sim.send(c.command);
    const QList<QByteArray> frames = sim.readUntil(c.end, TestWaitMs);
    ASSERT_FALSE(frames.isEmpty());
    ASSERT_EQ(Tag(frames.last()), c.end) << c.why;
    qsizetype first = 0;
    if (!c.start.isEmpty()) {
        // A start report has to be the very first frame, ahead of any point.
        ASSERT_EQ(Tag(frames.first()), c.start) << c.why;
        first = 1;
    }
    // Keyed by the number in field 1, so a repeated number replaces its predecessor and the map
    // ends up smaller than the count of frames.
    QMap<int, QByteArray> points;
    for (qsizetype i = first; i < frames.size() - 1; ++i) {
        const QByteArray &frame = frames[i];
        ASSERT_EQ(Tag(frame), c.point) << frame.constData();
        ASSERT_EQ(SeparatorCount(frame), c.separators) << frame.constData();
        // The last field is one less than the separators, as the tag takes one: 24 separators mean
        // fields 1 to 23.
        ASSERT_TRUE(AllFieldsNumeric(frame, 1, c.separators - 1)) << frame.constData();
        points.insert(*StandFrame(frame).tryInteger(1), frame);
    }
    EXPECT_EQ(frames.size() - first - 1, c.points) << c.why;
    ASSERT_EQ(points.size(), c.points) << c.why << ": point numbers repeat";
    // With the checks above this leaves no gap: as many different numbers as points, the lowest 0
    // and the highest one below the count.
    EXPECT_EQ(points.firstKey(), 0);
    EXPECT_EQ(points.lastKey(), c.points - 1);
    if (c.inspect) c.inspect(points);
}

// Deviation of a "!G" channel (1..11) from its nominal voltage, in percent.
double Deviation(const QByteArray &point, int channel, double nominal) {
    // Fields go in pairs after the point number: channel 4 has its voltage in field 8 and its
    // current in field 9. 11.4 V on a 12 V rail gives -5.
    return 100 * (Field(point, 2 * channel) - nominal) / nominal;
}

void LooksLikeACrossLoadedPsu(const QMap<int, QByteArray> &points) {
    // The points run through 60 steps of the low group with 200 steps of the high group in each,
    // so number = low * 200 + high. Point 199 has only the high group at full load, 59 * 200 =
    // 11800 only the low group, and 59 * 200 + 199 = 11999 both.
    const QByteArray &idle = points[0], &lowFull = points[59 * 200], &highFull = points[199],
                     &corner = points[11999];
    // Three +12 V rails were asked for: channels 4..6 measured, 7..11 not.
    for (int channel = 1; channel <= 11; ++channel)
        EXPECT_EQ(Field(idle, 2 * channel) > 0, channel <= 6) << "channel " << channel;
    // Checked at full load too: a rail that was not asked for reads exactly 0.
    EXPECT_FLOAT_EQ(Field(corner, 2 * 7), 0);
    // Each group sags with its own load ...
    EXPECT_LT(Field(lowFull, 2), Field(idle, 2) - 0.05);
    EXPECT_LT(Field(highFull, 8), Field(idle, 8) - 0.15);
    // ... the currents follow the steps ...
    EXPECT_NEAR(Field(highFull, 9), 1200.0 / 12 / 3, 0.5);
    // 1200 W at 12 V is 100 A, shared by three rails: about 33.3 A each at full load, and exactly
    // none here.
    EXPECT_FLOAT_EQ(Field(idle, 9), 0);
    // ... and with both loads at full the rails leave the 5 % band, though never at no load.
    EXPECT_LT(Deviation(corner, 1, 3.3), -5);
    EXPECT_LT(Deviation(corner, 4, 12), -5);
    for (auto [channel, nominal] : {std::pair{1, 3.3}, {2, 5.0}, {4, 12.0}})
        EXPECT_LT(std::abs(Deviation(idle, channel, nominal)), 5) << channel;
}

void NoiseRisesWithLoad(const QMap<int, QByteArray> &points) {
    // Noise points hold one value per channel after the number, so channel 4 is in field 5. That
    // makes 12 fields and the 13 separators in the table below.
    EXPECT_GT(Field(points[11999], 5), Field(points[0], 5) + 20);
    EXPECT_FLOAT_EQ(Field(points[11999], 11), 0); // +12V7 is not there with three rails
}

// The point counts follow from the commands: 60 * 200 = 12000 for the two load grids, 50 and 37
// for the tests that name their steps. The +5Vstb test leaves the start tag empty, so its first
// frame is already a point.
INSTANTIATE_TEST_SUITE_P(StandSim, TestRuns,
                         ::testing::Values(RunCase{"cross-load", "!ATS;0300;1200;1500;3;0;#", "!AT", "!G",
                                                   12000, 24, "!ATE", LooksLikeACrossLoadedPsu},
                                           RunCase{"noise", "!NTS;0300;1200;1500;3;0;#", "!NTS", "!N", 12000,
                                                   13, "!NTE", NoiseRisesWithLoad},
                                           RunCase{"PFC with 50 steps", "!FAMC;0050;1500;1200;0300;0;#",
                                                   "!FAMS", "!FAM", 50, 7, "!FAE"},
                                           RunCase{"+5Vstb with 37 steps", "!STS;0050;0037;#", "", "!S", 37,
                                                   4, "!STE"}),
                         korvane::test::RowName());

TEST(StandSim, PollIsAnsweredBetweenTestPoints) {
    StandSim sim({"--pace", "5"});
    sim.send("!ATS;0300;1200;1500;2;0;#");
    // The poll is sent only once the test has reported its start.
    sim.readUntil("!AT");
    sim.send("!GV;#");
    const QList<QByteArray> frames = sim.readUntil("!ERR");
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(Tag(frames.last()), "!ERR");
    // No end report before the poll's last frame: the answer came while the test was still
    // running.
    for (const QByteArray &frame : frames)
        EXPECT_NE(Tag(frame), "!ATE");
}

// ---------------------------------------------------------------- robustness and faults

TEST(StandSim, GarbageAndIncompleteFramesAreIgnored) {
    StandSim sim;
    // Two valid commands are hidden in the pieces. The "!" that ends "\x01\xff!" joins the next
    // three pieces to make "!!!;#", and "xx!G" with "V;#" makes "!GV;#". The others have unknown
    // tags, missing or unreadable fields, or a channel that does not exist.
    for (const char *piece : {"noise#;;", "!FOO;1;#", "!SC;1;#", "!SC;x;05;#", "!ATS;0300;#", "!STS;;0010;#",
                              "!SC;99;05;#", "\x01\xff!", "!", "!", ";#", "xx!G", "V;#"})
        sim.send(piece);
    const QList<QByteArray> frames = sim.readUntil("!ERR");
    QList<QByteArray> tags;
    for (const QByteArray &frame : frames)
        tags.append(Tag(frame));
    // The greeting comes first, so nothing sent before it was answered.
    EXPECT_EQ(tags.first(), "!REP");
    EXPECT_EQ(tags.count("!VC"), 13);
    EXPECT_EQ(tags.last(), "!ERR");
    EXPECT_FALSE(tags.contains("!AT") || tags.contains("!S") || tags.contains("!STE"));
    EXPECT_EQ(sim.process().state(), QProcess::Running);
}

class ShapedLine : public ::testing::TestWithParam<QStringList> {};

TEST_P(ShapedLine, BurstStillArrivesWhole) {
    StandSim sim(GetParam());
    const Status status = Poll(sim);
    // All 17 frames of a poll arrive, however the bytes were cut or joined on the way.
    EXPECT_EQ(status.channels.size(), 13);
    EXPECT_EQ(status.others.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(StandSim, ShapedLine,
                         ::testing::Values(QStringList{"--split"}, QStringList{"--join", "4"},
                                           QStringList{"--split", "--join", "3"}),
                         korvane::test::RowName());

TEST(StandSim, GarbleSpoilsOneFrameInN) {
    StandSim sim({"--garble", "17"});
    sim.send("!GV;#");
    sim.send("!!!;#"); // its answer is the eighteenth frame, after the whole burst
    const QList<QByteArray> burst = sim.readUntil("!REP");
    ASSERT_EQ(burst.last(), "!REP;Korvane stand simulator;#");
    // 17 frames per poll, the seventeenth garbled: "!ERR;0;#" comes out damaged.
    EXPECT_EQ(burst.count("!ERR;0;#"), 0);
    // The other frames of the burst are unharmed, so the damage is limited to the one frame.
    EXPECT_EQ(std::count_if(burst.begin(), burst.end(), [](const QByteArray &f) { return Tag(f) == "!VC"; }),
              13);
}

// The poll's answers and a test's reports go out whole; of the test's points only the first few
// are spoilt.
TEST(StandSim, FaultsCanBeKeptToTheFirstTestPoints) {
    StandSim sim({"--garble", "2", "--faults-on-points", "--faults-until", "4", "--verbose"});
    const Status status = Poll(sim);
    EXPECT_EQ(status.channels.size(), 13);
    EXPECT_EQ(status.others.size(), 4);
    sim.send("!STS;0050;0020;#");
    EXPECT_EQ(Tag(sim.readUntil("!STE").last()), "!STE");
    // Once the end report is in the trace, the lines of all earlier frames are there too, so the
    // count below is complete.
    ASSERT_TRUE(sim.traced("-> !STE;#"));
    // Every second one of the first four points is spoilt, which makes two; the remaining sixteen
    // go out whole.
    EXPECT_EQ(sim.trace().count("  (garbled)\n"), 2) << sim.trace().toStdString();
}

TEST(StandSim, OutOfRangeStepsComeOnTopOfTheValidOnes) {
    StandSim sim({"--out-of-range"});
    sim.send("!STS;0050;0020;#");
    // A set, because only the presence of each step number matters here, not its order or how
    // often it came.
    QSet<int> steps;
    for (const QByteArray &frame : sim.readUntil("!STE"))
        if (Tag(frame) == "!S") steps.insert(*StandFrame(frame).tryInteger(1));
    for (int k = 0; k < 20; ++k)
        EXPECT_TRUE(steps.contains(k)) << k;
    // Valid steps are 0 to 19, so these lie beyond either end.
    EXPECT_TRUE(steps.contains(200) && steps.contains(-1));
}

TEST(StandSim, SilentAfterStopsAnswering) {
    StandSim sim({"--silent-after", "1", "--verbose"});
    sim.send("!!!;#");
    EXPECT_EQ(sim.readUntil("!REP").last(), "!REP;Korvane stand simulator;#");
    sim.send("!GV;#");
    // Once the simulator has taken the poll in and kept quiet, no answer is on its way.
    ASSERT_TRUE(sim.traced("<- !GV;#  (silent)"));
    // readNow() does not wait, so an empty result means something only after the trace line above.
    EXPECT_TRUE(sim.readNow().isEmpty());
}

TEST(StandSim, VanishAfterClosesTheLineMidTest) {
    StandSim sim({"--vanish-after", "10"});
    sim.send("!ATS;0300;1200;1500;2;0;#");
    QList<QByteArray> frames;
    QElapsedTimer clock;
    clock.start();
    // The short wait for the process also paces the loop. Reading along keeps the line's buffer
    // from filling up while the test runs.
    while (!sim.process().waitForFinished(10) && clock.elapsed() < AnswerWaitMs)
        frames += sim.readNow();
    // Fetches what arrived between the last round and the end of the process.
    frames += sim.readNow();
    ASSERT_EQ(sim.process().state(), QProcess::NotRunning);
    // Vanishing is an orderly exit: code 0, and the link is gone.
    EXPECT_EQ(sim.process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo(sim.link()).isSymLink());
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const QByteArray &f) { return Tag(f) == "!G"; }),
              10);
}

TEST(StandSim, PortClosedAndReopenedIsAnsweredAgain) {
    StandSim sim;
    sim.send("!!!;#");
    EXPECT_EQ(Tag(sim.readUntil("!REP").last()), "!REP");
    // Only the program's end is closed. The simulator keeps running, and the same path can be
    // opened again.
    sim.close();
    sim.open();
    sim.send("!!!;#");
    EXPECT_EQ(Tag(sim.readUntil("!REP").last()), "!REP");
    EXPECT_EQ(sim.process().state(), QProcess::Running);
}

TEST(StandSim, SigtermRemovesTheLink) {
    StandSim sim;
    EXPECT_TRUE(QFileInfo(sim.link()).isSymLink());
    sim.process().terminate();
    ASSERT_TRUE(sim.process().waitForFinished(AnswerWaitMs));
    // NormalExit means that the simulator handled the signal and returned by itself; a process
    // killed by SIGTERM would report CrashExit and leave its link behind.
    EXPECT_EQ(sim.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo(sim.link()).isSymLink());
}

} // namespace
