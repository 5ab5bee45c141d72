/*
 * Takes four stand tests through start, running and ending, and checks the buttons, the status
 * text, the poll and the signals at each stage. Runs is the common bench: its clock moves only
 * through after(), stand replies go in through receive(), and the started, notStarted and ended
 * signals are collected in lists. Wires gives the start call, replies and button names of each
 * test, so the parameterised suites repeat the same steps for every row. RunEnds is about how a
 * run ends, StartButton about the wait between pressing start and the stand's first answer.
 */
#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/autotest/TestStarts.h"
#include "operations/connection/Connection.h"
#include "operations/link/StandLink.h"
#include "support/GridFrames.h"
#include "support/ParameterBoxes.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

using namespace korvane;
using Phase = RunningTests::Phase;

namespace {

// What each test sends and which buttons it has.
struct TestWire {
    TestKind test;
    void (*start)(Program &);
    const char *startReply; // nullptr: the +5Vstb test has none
    const char *point;      // a point frame with point number 5
    const char *endReply;
    QLatin1StringView startButton;
    QLatin1StringView stopButton;
};

// The callback ignores its argument, so every value it supplies to the frame is the same "1.5;2";
// these tests count points and do not look at the grid contents.
QByteArray gridPoint(const char *tag) {
    return korvane::test::gridFrame(tag, 5, [](int) { return QByteArray("1.5;2"); });
}

// These arrays own the bytes that Wires points into through constData(). They have to stay above
// Wires, because objects in one source file are initialised from top to bottom, and they must
// outlive every copy of a row, since a copied TestWire still holds the same raw pointers.
const QByteArray KhxPoint = gridPoint("!G"), NoisePoint = gridPoint("!N");

// The rows stand in the numeric order of TestKind, because wireOf() uses the enum value as the
// index. A new or moved kind needs its row in the same place, or wireOf() hands out the wire of
// another test.
const TestWire Wires[] = {
    {TestKind::Khx, StartKhx, "!AT;#", KhxPoint.constData(), "!ATE;#", names::bATStart, names::bATStop},
    {TestKind::Pfc, StartPfc, "!FAMS;#", "!FAM;5;95;87;41.5;1200;1300;#", "!FAE;#", names::bStartPFC,
     names::bStopPFC},
    {TestKind::Noise, StartNoise, "!NTS;#", NoisePoint.constData(), "!NTE;#", names::bStartNoise,
     names::bStopNoise},
    {TestKind::Stb, StartStb, nullptr, "!S;5;5.02;1.5;#", "!STE;#", names::bSTStart, names::bSTStop},
};

const TestWire &wireOf(TestKind test) {
    return Wires[static_cast<size_t>(test)];
}

// GoogleTest finds this overload through the namespace of TestWire, so it has to stay beside the
// struct. Without it a failing case would be shown as raw bytes instead of the test's name.
void PrintTo(const TestWire &w, std::ostream *os) {
    *os << testName(w.test).toStdString();
}

// A connected program with filled parameter boxes, a clock the test moves, and every signal
// of the running-test record written down.
struct Runs : test::ProgramHarness {
    Runs() {
        test::typeParameters(controls, test::TypicalParameters);
        for (const TestWire &w : Wires) {
            // A button that was never written reads as off in enabled(), so the start buttons are
            // switched on here. Otherwise a check that start goes off would pass without any code
            // having touched it.
            controls.enabled[QLatin1String(w.startButton)] = true;
            controls.enabled[QLatin1String(w.stopButton)] = false;
        }
        state->link.PortOpen = state->link.StandConnected = true;
        // The clock and the three signal handlers capture this, so a Runs object must stay where
        // it was built and cannot be copied or moved.
        state->tests.setClock([this] { return now; });
        QObject::connect(&state->tests, &RunningTests::ended, [this](TestEnded e) { ended.push_back(e); });
        QObject::connect(&state->tests, &RunningTests::started, [this](TestKind t) { started << t; });
        QObject::connect(&state->tests, &RunningTests::notStarted, [this](TestKind t) { notStarted << t; });
    }
    // Moves the clock in one jump and then ticks the watch once. Timeouts therefore have to come
    // from the clock difference, not from a count of ticks: after(29999) is a single tick.
    void after(int64_t ms) {
        now += ms;
        run([&] { TestWatchTick(*state, controls); });
    }
    bool enabled(const QString &name) const { return controls.enabled.value(name); }
    // Clears what was written before, so that the comparison sees this one tick only. True means
    // exactly one poll command went out; silence and extra traffic both give false.
    bool polls() {
        port.written.clear();
        run([&] { PollTick(program); });
        return port.written == "!GV;#";
    }
    // Start pressed, the stand answers with its start reply (or first point) and two points.
    void runWithPoints(const TestWire &w) {
        // The +5Vstb test has no start reply, so its first point is what moves it to Running. Both
        // points carry number 5 and still count as 2, which shows that arrivals are counted and
        // not distinct point numbers.
        run([&] { w.start(program); });
        if (w.startReply) receive(w.startReply);
        receive(w.point);
        receive(w.point);
    }

    // In milliseconds. It has its value before the constructor body hands out the clock that reads
    // it.
    int64_t now = 1000;
    std::vector<TestEnded> ended;
    QList<TestKind> started, notStarted;
};

enum class Ending { EndReply, Disconnect, Quiet, StopButton };

struct EndingCase {
    Ending ending;
    TestEnd reason;
    const char *status; // %1: the test's name
};

const EndingCase Endings[] = {
    {Ending::EndReply, TestEnd::Completed, ""},
    {Ending::Disconnect, TestEnd::Interrupted, "%1 test interrupted by Disconnect after 2 points"},
    {Ending::Quiet, TestEnd::Interrupted,
     "%1 test interrupted: nothing from the stand for 30 s, 2 points arrived"},
    {Ending::StopButton, TestEnd::Stopped,
     "%1 test stopped after 2 points; the stand sweeps on and its later points are still stored"},
};

// The names are indexed by the enum value, so they follow the order in which Ending is declared.
void PrintTo(const EndingCase &e, std::ostream *os) {
    const char *names[] = {"end reply", "Disconnect", "quiet", "Stop button"};
    *os << names[static_cast<int>(e.ending)];
}

// Each case pairs one wire with one ending; four of each give 16 cases.
class RunEnds : public ::testing::TestWithParam<std::tuple<TestWire, EndingCase>> {};

// Every way a run ends leaves the same state: buttons back, poll back, one ended signal.
TEST_P(RunEnds, GivesButtonsAndPollBackAndReportsOnce) {
    const auto &[w, e] = GetParam();
    Runs r;
    r.runWithPoints(w);
    // Stops the case here if the run never began, since every later check is about ending one.
    ASSERT_EQ(r.state->tests.phase(w.test), Phase::Running);
    EXPECT_EQ(r.started, QList<TestKind>{w.test});
    EXPECT_FALSE(r.enabled(w.startButton));
    EXPECT_TRUE(r.enabled(w.stopButton));
    // A running Khx test holds the poll back, while the other three let it go on.
    EXPECT_EQ(r.polls(), w.test != TestKind::Khx);
    EXPECT_TRUE(r.controls.timers[names::TestWatchTimer].enabled);

    switch (e.ending) {
    case Ending::EndReply:
        r.receive(w.endReply);
        break;
    case Ending::Disconnect:
        r.run([&] { Disconnect(r.program); });
        break;
    case Ending::Quiet:
        // The last point came at 1000, so the clock now reads 30999, which is 29999 ms of silence.
        // The next millisecond completes the 30 s and the run ends at 31000.
        r.after(29999);
        EXPECT_EQ(r.state->tests.phase(w.test), Phase::Running) << "one millisecond early";
        r.after(1);
        break;
    case Ending::StopButton:
        r.run([&] { StopTest(*r.state, r.controls, w.test); });
        break;
    }

    EXPECT_EQ(r.state->tests.phase(w.test), Phase::Idle);
    EXPECT_FALSE(r.state->tests.KhxRunning());
    EXPECT_TRUE(r.enabled(w.startButton));
    EXPECT_FALSE(r.enabled(w.stopButton));
    EXPECT_FALSE(r.controls.timers[names::TestWatchTimer].enabled);
    // The name fills %1, so a PFC run cut off by Disconnect reads "PFC test interrupted by
    // Disconnect after 2 points".
    EXPECT_EQ(r.controls.statusText, QString::fromLatin1(e.status).arg(testName(w.test)));
    // Has to be fatal, because the next lines read ended[0].
    ASSERT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(r.ended[0].test, w.test);
    EXPECT_EQ(r.ended[0].reason, e.reason);
    EXPECT_EQ(r.ended[0].points, 2);
    EXPECT_TRUE(r.prompts.failures.isEmpty()) << r.prompts.failures.join("; ").toStdString();
    // The poll is expected back only where the connection outlives the run.
    if (e.ending != Ending::Disconnect) {
        EXPECT_TRUE(r.polls());
    }

    // Nothing the stand sends afterwards ends the run a second time or starts it again.
    r.receive(w.point);
    r.receive(w.endReply);
    // Twice the 30 s limit: had the late point opened a new run, its silence would have produced a
    // second ended signal by now.
    r.after(60000);
    EXPECT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(r.state->tests.phase(w.test), Phase::Idle);
    EXPECT_TRUE(r.enabled(w.startButton));
}

INSTANTIATE_TEST_SUITE_P(AllTestsAllEndings, RunEnds,
                         ::testing::Combine(::testing::ValuesIn(Wires), ::testing::ValuesIn(Endings)));

// The plain tests from here on share the suite's name but not its parameters; each builds its own
// Runs.
TEST(RunEnds, PointsKeepAQuietRunAliveAndTheTimeoutComesFromSettings) {
    Runs r;
    // The setting is in seconds while the clock counts milliseconds.
    r.state->settings.TestIdleTimeout = 10;
    r.runWithPoints(wireOf(TestKind::Noise));
    // The third point comes at 10000 and restarts the wait. At 19000 the run has seen 18 s but
    // only 9 s of silence, so it lives; at 20000 the silence reaches 10 s and it ends with 3
    // points.
    r.after(9000);
    r.receive(NoisePoint);
    r.after(9000);
    EXPECT_TRUE(r.state->tests.isRunning(TestKind::Noise));
    r.after(1000);
    EXPECT_FALSE(r.state->tests.isRunning(TestKind::Noise));
    EXPECT_EQ(r.controls.statusText,
              "Noise test interrupted: nothing from the stand for 10 s, 3 points arrived");
}

TEST(RunEnds, IdleTimeoutZeroWaitsForTheStandForever) {
    Runs r;
    // Zero switches the idle limit off instead of making it expire at once; a whole day of silence
    // leaves the run going.
    r.state->settings.TestIdleTimeout = 0;
    r.runWithPoints(wireOf(TestKind::Khx));
    r.after(24 * 3600 * 1000);
    EXPECT_TRUE(r.state->tests.isRunning(TestKind::Khx));
    EXPECT_TRUE(r.state->tests.KhxRunning());
}

// Two tests can run at the same time. Each one still gets its own ended signal, but the status
// line holds a single text, so the two messages are joined with "; ".
TEST(RunEnds, DisconnectEndsEveryRunInOneMessage) {
    Runs r;
    r.runWithPoints(wireOf(TestKind::Pfc));
    r.runWithPoints(wireOf(TestKind::Noise));
    r.run([&] { Disconnect(r.program); });
    EXPECT_EQ(r.ended.size(), 2u);
    EXPECT_EQ(r.controls.statusText, "PFC test interrupted by Disconnect after 2 points; "
                                     "Noise test interrupted by Disconnect after 2 points");
}

TEST(RunEnds, PointsAfterAStopAreStored) {
    Runs r;
    r.runWithPoints(wireOf(TestKind::Stb));
    r.run([&] { StopTest(*r.state, r.controls, TestKind::Stb); });
    // The point goes to the slot of its own number, 7, although the run is over. The counter stays
    // at the 2 points the run ended with.
    r.receive("!S;7;4.98;2.5;#");
    EXPECT_FLOAT_EQ(r.state->store.StbResults[7].Voltage, 4.98f);
    EXPECT_EQ(r.state->tests.points(TestKind::Stb), 2);
}

// Stop acts on a running test only. It is tried once when idle and once while the start still
// waits for an answer, and the second try must leave the phase at Starting.
TEST(RunEnds, StopOutsideARunDoesNothing) {
    Runs r;
    r.run([&] { StopTest(*r.state, r.controls, TestKind::Khx); });
    r.run([&] { StartKhx(r.program); });
    r.run([&] { StopTest(*r.state, r.controls, TestKind::Khx); });
    EXPECT_EQ(r.state->tests.phase(TestKind::Khx), Phase::Starting);
    EXPECT_TRUE(r.ended.empty());
    EXPECT_TRUE(r.controls.statusText.isEmpty());
}

// A run the stand starts by its start reply alone (the start typed on the Debug tab, or sent
// by an earlier session) is a run like any other.
TEST(RunEnds, AStartReplyAloneStartsARun) {
    Runs r;
    r.receive("!AT;#");
    EXPECT_TRUE(r.state->tests.KhxRunning());
    // A run that completes without a single point is still reported as completed, with a count of
    // 0.
    r.receive("!ATE;#");
    ASSERT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(r.ended[0].reason, TestEnd::Completed);
    EXPECT_EQ(r.ended[0].points, 0);
}

class StartButton : public ::testing::TestWithParam<TestWire> {};

TEST_P(StartButton, OffWhenPressedAndBackWhenTheStandDoesNotAnswer) {
    const TestWire &w = GetParam();
    Runs r;
    r.run([&] { w.start(r.program); });
    // The test is already in Starting, so this press sends nothing and the write count stays at 1.
    r.run([&] { w.start(r.program); }); // the second click of a double click
    EXPECT_EQ(r.port.writes.size(), 1);
    EXPECT_FALSE(r.enabled(w.startButton));
    // Stop stays off during the wait, because there is no run to stop until the stand answers.
    EXPECT_FALSE(r.enabled(w.stopButton));
    EXPECT_EQ(r.state->tests.phase(w.test), Phase::Starting);

    // The wait for an answer lasts 5 s: at 4999 ms the button is still off, and one millisecond
    // later it is given back.
    r.after(4999);
    EXPECT_FALSE(r.enabled(w.startButton));
    r.after(1);
    EXPECT_TRUE(r.enabled(w.startButton));
    EXPECT_EQ(r.state->tests.phase(w.test), Phase::Idle);
    EXPECT_EQ(r.controls.statusText, "The stand did not start " + testName(w.test));
    // A start that was never answered is reported through notStarted and not through ended, as no
    // run existed.
    EXPECT_EQ(r.notStarted, QList<TestKind>{w.test});
    EXPECT_TRUE(r.ended.empty());
    EXPECT_FALSE(r.controls.timers[names::TestWatchTimer].enabled);

    // Giving up returns the test to a state where it can be started again, so this press does
    // reach the port.
    r.run([&] { w.start(r.program); });
    EXPECT_EQ(r.port.writes.size(), 2);
}

TEST_P(StartButton, StaysOffOnceTheStandAnswers) {
    const TestWire &w = GetParam();
    // Either answer has to be enough by itself, so each gets a fresh program. The test without a
    // start reply is tried with its point only.
    for (const char *answer : {w.startReply, w.point}) {
        if (!answer) continue;
        Runs r;
        r.run([&] { w.start(r.program); });
        // The two waits add up to 8 s after the press, beyond the 5 s limit, so the run survives
        // only if the answer ended the start wait. The silence after the answer is 4 s, well below
        // the idle limit.
        r.after(4000);
        r.receive(answer);
        r.after(4000);
        EXPECT_EQ(r.state->tests.phase(w.test), Phase::Running) << answer;
        EXPECT_FALSE(r.enabled(w.startButton)) << answer;
        EXPECT_TRUE(r.enabled(w.stopButton)) << answer;
        EXPECT_TRUE(r.controls.statusText.isEmpty()) << answer;
    }
}

TEST_P(StartButton, AnEndReplyWithoutAStartEndsTheRun) {
    const TestWire &w = GetParam();
    Runs r;
    r.run([&] { w.start(r.program); });
    // The end reply arrives in Starting. It counts as a completed run, so ended fires and the
    // start button returns at once, without the 5 s wait.
    r.receive(w.endReply);
    EXPECT_TRUE(r.enabled(w.startButton));
    ASSERT_EQ(r.ended.size(), 1u);
    EXPECT_EQ(r.ended[0].reason, TestEnd::Completed);
}

TEST_P(StartButton, StaysOnWhenNothingWasSent) {
    const TestWire &w = GetParam();
    Runs empty;
    // The first box differs between tests, box 6 for PFC and box 7 for +5Vstb, so it is looked up
    // and not fixed.
    empty.controls.texts[startBoxes(w.test).first()] = "";
    empty.run([&] { w.start(empty.program); });
    EXPECT_TRUE(empty.enabled(w.startButton));

    Runs closed;
    // Here the boxes are good but the write fails. The user gets a failure prompt, and the test
    // must not be left in Starting with its button off.
    closed.port.opened = false;
    closed.run([&] { w.start(closed.program); });
    EXPECT_FALSE(closed.prompts.failures.isEmpty());
    EXPECT_TRUE(closed.enabled(w.startButton));
    EXPECT_EQ(closed.state->tests.phase(w.test), Phase::Idle);
}

TEST_P(StartButton, DisconnectWhileWaitingGivesItBack) {
    const TestWire &w = GetParam();
    Runs r;
    r.run([&] { w.start(r.program); });
    // Unlike the 5 s timeout, a disconnect during the wait leaves the status text alone;
    // notStarted is still signalled.
    r.run([&] { Disconnect(r.program); });
    EXPECT_TRUE(r.enabled(w.startButton));
    EXPECT_EQ(r.notStarted, QList<TestKind>{w.test});
    EXPECT_TRUE(r.controls.statusText.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AllTests, StartButton, ::testing::ValuesIn(Wires));

} // namespace
