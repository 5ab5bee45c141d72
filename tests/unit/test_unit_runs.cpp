/*
 * Feeds the bookkeeping of test runs by hand: the tests pass UnitRuns the events of a stand, then
 * read back the state, points, parameters and progress text of a run. A start command leaves its
 * parameters waiting, the start report or a first point opens the run, points fill it, and an end
 * event closes it with a RunState; the standby test opens on its command alone. Times are plain
 * millisecond numbers passed in, so nothing here waits on a clock.
 */
#include "unit/RunProgress.h"
#include "unit/UnitRuns.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;

namespace {

// An empty `test` means the frame must be refused; `parameters` is not compared then.
struct StartCase {
    const char *frame;
    std::optional<TestKind> test;
    TestParameters parameters;
};

class StartCommands : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartCommands, ReadTheParametersSent) {
    const StartCase &c = GetParam();
    const auto parsed = parseStartCommand(c.frame);
    // An ASSERT, because a mismatch has to end the test here: past this check and the return, both
    // optionals hold a value and can be dereferenced.
    ASSERT_EQ(parsed.has_value(), c.test.has_value());
    if (!parsed) return;
    EXPECT_EQ(parsed->first, *c.test);
    EXPECT_EQ(parsed->second, c.parameters);
}

// Parameters a frame does not carry stay 0. In "!STS" the first field fills the last parameter and
// the second one the steps. The last three frames are refused: a name that starts no test, a frame
// without its closing "#", and a name one letter short of "!ATS".
INSTANTIATE_TEST_SUITE_P(
    Frames, StartCommands,
    ::testing::Values(StartCase{"!ATS;0300;1200;1500;2;0;#", TestKind::Khx, {300, 1200, 1500, 2, 0, 0, 0}},
                      StartCase{"!NTS;0300;1200;1500;4;1;#", TestKind::Noise, {300, 1200, 1500, 4, 1, 0, 0}},
                      // The power fields of "!FAMC" stand in the reverse order.
                      StartCase{
                          "!FAMC;0050;1500;1200;0300;0;#", TestKind::Pfc, {300, 1200, 1500, 0, 0, 50, 0}},
                      StartCase{"!STS;0025;0200;#", TestKind::Stb, {0, 0, 0, 0, 0, 200, 25}},
                      // Typed in the Debug tab: a missing field reads as 0.
                      StartCase{"!STS;0025;#", TestKind::Stb, {0, 0, 0, 0, 0, 0, 25}},
                      StartCase{"!GV;#", std::nullopt, {}}, StartCase{"!ATS;0300", std::nullopt, {}},
                      StartCase{"!AT;#", std::nullopt, {}}));

TEST(ExpectedPoints, GridTestsTheWholeGridStepTestsTheStepsTheStoreHolds) {
    TestParameters p;
    p.steps = 50;
    // The grid tests ignore `steps`: 50 is set, yet the count stays at the 12000 points of the
    // grid.
    EXPECT_EQ(expectedPoints(TestKind::Khx, p), 12000);
    EXPECT_EQ(expectedPoints(TestKind::Noise, p), 12000);
    EXPECT_EQ(expectedPoints(TestKind::Pfc, p), 50);
    EXPECT_EQ(expectedPoints(TestKind::Stb, p), 50);
    // A series stores 200 points, so 999 steps count as 200. Points past the store are dropped,
    // and without this cap such a run could not become complete.
    p.steps = 999;
    EXPECT_EQ(expectedPoints(TestKind::Pfc, p), 200);
}

class Runs : public ::testing::Test {
protected:
    UnitRuns unit;
    // The fallback for a run whose start command was not seen. It has 200 steps and `sent` has 40,
    // so the expected count tells which set a run took.
    TestParameters boxes{200, 1200, 1400, 2, 0, 200, 50};
    TestParameters sent{300, 600, 900, 2, 0, 40, 25};
};

TEST_F(Runs, ARunCountsEachPointOnceAndEndsWithTheStandsReply) {
    // For PFC the command only leaves its parameters waiting; the run exists from testStarted on.
    unit.startSent(TestKind::Pfc, sent, 1000);
    EXPECT_FALSE(unit.run(TestKind::Pfc)); // the stand has not started it yet
    unit.testStarted(TestKind::Pfc, 2000, boxes);
    unit.pointArrived(TestKind::Pfc, 3, 2100, boxes);
    // Point 3 again: a repeated index is no new point, so the count stays at 1.
    unit.pointArrived(TestKind::Pfc, 3, 2200, boxes);
    unit.pointArrived(TestKind::Pfc, 200, 2200, boxes); // outside the store
    const TestRun &run = *unit.run(TestKind::Pfc);
    EXPECT_TRUE(run.running());
    EXPECT_EQ(run.parameters, sent);
    EXPECT_EQ(run.received, 1);
    // The 40 steps of `sent`, although testStarted and pointArrived were handed `boxes`: a waiting
    // command wins over the fallback.
    EXPECT_EQ(run.expected, 40);
    EXPECT_TRUE(run.hasArrived(3));
    EXPECT_FALSE(run.hasArrived(2));
    unit.testEnded(TestKind::Pfc, RunState::Ended, 3000);
    EXPECT_EQ(unit.run(TestKind::Pfc)->state, RunState::Ended);
    EXPECT_EQ(unit.run(TestKind::Pfc)->endedMs, 3000);
    EXPECT_FALSE(unit.run(TestKind::Pfc)->complete()); // 1 of 40
}

TEST_F(Runs, ANewRunForgetsThePointsOfTheLastOne) {
    unit.testStarted(TestKind::Khx, 0, boxes);
    // The last index of the grid, so a reset that stopped short of the end would show below.
    unit.pointArrived(TestKind::Khx, 11999, 1, boxes);
    unit.testEnded(TestKind::Khx, RunState::Ended, 2);
    unit.testStarted(TestKind::Khx, 3, boxes);
    EXPECT_EQ(unit.run(TestKind::Khx)->received, 0);
    EXPECT_FALSE(unit.run(TestKind::Khx)->hasArrived(11999));
    EXPECT_EQ(unit.run(TestKind::Khx)->parameters, boxes); // no start command seen
}

TEST_F(Runs, APointWithoutARunningRunBeginsOneUnlessItIsLateForAStoppedRun) {
    // Start report lost: the first point begins the run.
    unit.pointArrived(TestKind::Noise, 5, 10, boxes);
    ASSERT_TRUE(unit.isRunning(TestKind::Noise));
    EXPECT_EQ(unit.run(TestKind::Noise)->startedMs, 10);

    // The operator stopped it; the stand sweeps on and its points still belong to that run.
    unit.testEnded(TestKind::Noise, RunState::Stopped, 20);
    unit.pointArrived(TestKind::Noise, 6, 30, boxes);
    EXPECT_EQ(unit.run(TestKind::Noise)->state, RunState::Stopped);
    // Points 5 and 6 in one run: the late point was counted without setting the run going again.
    EXPECT_EQ(unit.run(TestKind::Noise)->received, 2);

    // Once a new start went out, a point is the new run's.
    unit.startSent(TestKind::Noise, sent, 40);
    // No start report comes in between, so the point itself opens the run. The count starts over
    // at 1 and the parameters come from the waiting command, not from `boxes`.
    unit.pointArrived(TestKind::Noise, 7, 50, boxes);
    EXPECT_TRUE(unit.isRunning(TestKind::Noise));
    EXPECT_EQ(unit.run(TestKind::Noise)->received, 1);
    EXPECT_EQ(unit.run(TestKind::Noise)->parameters, sent);

    // After a normal end a point begins a new run too (its start report was lost).
    unit.testEnded(TestKind::Noise, RunState::Ended, 60);
    // The old state decides where a late point goes: after Stopped it joins the old run, after
    // Ended it opens a new one.
    unit.pointArrived(TestKind::Noise, 8, 70, boxes);
    EXPECT_TRUE(unit.isRunning(TestKind::Noise));
    EXPECT_EQ(unit.run(TestKind::Noise)->received, 1);
}

TEST_F(Runs, TheStandbyTestRunsFromItsStartCommand) {
    // No testStarted follows: for this test startSent opens the run itself.
    unit.startSent(TestKind::Stb, sent, 100);
    ASSERT_TRUE(unit.isRunning(TestKind::Stb));
    EXPECT_EQ(unit.run(TestKind::Stb)->expected, 40);
    unit.testEnded(TestKind::Stb, RunState::Interrupted, 200);
    EXPECT_EQ(unit.run(TestKind::Stb)->state, RunState::Interrupted);
    // The stand's end still completes it: it swept on after the program let go.
    unit.testEnded(TestKind::Stb, RunState::Ended, 300);
    EXPECT_EQ(unit.run(TestKind::Stb)->state, RunState::Ended);
    // Not once a new start went out: that end is the new run's.
    unit.testEnded(TestKind::Stb, RunState::Stopped, 400);
    unit.startSent(TestKind::Pfc, sent, 500);
    unit.testStarted(TestKind::Pfc, 600, boxes);
    unit.testEnded(TestKind::Pfc, RunState::Interrupted, 700);
    // This command only waits, as PFC needs its start report, but that is enough to keep the next
    // end event away from the interrupted run.
    unit.startSent(TestKind::Pfc, sent, 800);
    unit.testEnded(TestKind::Pfc, RunState::Ended, 900);
    EXPECT_EQ(unit.run(TestKind::Pfc)->state, RunState::Interrupted);
}

TEST_F(Runs, CompleteOnlyWhenEveryExpectedPointArrivedAndTheStandEndedIt) {
    TestParameters two = sent;
    two.steps = 2;
    unit.startSent(TestKind::Stb, two, 0);
    unit.pointArrived(TestKind::Stb, 0, 1, boxes);
    unit.pointArrived(TestKind::Stb, 1, 2, boxes);
    EXPECT_FALSE(unit.run(TestKind::Stb)->complete()); // still running
    unit.testEnded(TestKind::Stb, RunState::Ended, 3);
    EXPECT_TRUE(unit.run(TestKind::Stb)->complete());

    unit.startSent(TestKind::Stb, two, 4);
    unit.pointArrived(TestKind::Stb, 0, 5, boxes);
    unit.pointArrived(TestKind::Stb, 1, 6, boxes);
    // All points are in, 2 of 2, yet a stopped run is not complete: the state counts as well as
    // the points.
    unit.testEnded(TestKind::Stb, RunState::Stopped, 7);
    EXPECT_FALSE(unit.run(TestKind::Stb)->complete());

    TestParameters none = sent;
    // 0 received of 0 expected would satisfy a bare comparison of the counts, so complete() must
    // also refuse an empty run.
    none.steps = 0;
    unit.startSent(TestKind::Stb, none, 8);
    unit.testEnded(TestKind::Stb, RunState::Ended, 9);
    EXPECT_FALSE(unit.run(TestKind::Stb)->complete()); // no points is not a run
}

TEST_F(Runs, ALoadedStoreRunsEveryTestWithDataOverAllItsPoints) {
    auto store = std::make_unique<TestResultStore>();
    // One reading other than zero is enough for loadFrom to take the whole test as run.
    store->khx(4, 0, 0).Voltage = 12.0f; // point 0
    // A point's index is row * 200 + column, so row 1, column 0 is point 200.
    store->noise(11, 1, 0) = 7;          // point 200
    store->PfcResults[0].Efficiency = 80;
    store->FanTempResults[9].Fan2Rpm = 1000;
    // This report and the standby run below belong to the unit before the load; both must be gone
    // after it.
    unit.powerGoodOn(200);
    unit.testStarted(TestKind::Stb, 0, boxes);
    unit.loadFrom(*store, {}, boxes, 500);

    // A zero point of a swept test is a reading (a unit that collapsed reads 0 V).
    const TestRun &khx = *unit.run(TestKind::Khx);
    EXPECT_EQ(khx.state, RunState::Loaded);
    EXPECT_EQ(khx.received, 12000);
    EXPECT_TRUE(khx.complete());
    // The recorded context was empty, so the parameters are those of `boxes` and are marked as not
    // known.
    EXPECT_FALSE(khx.parametersKnown);
    EXPECT_EQ(unit.run(TestKind::Noise)->received, 12000);
    EXPECT_EQ(unit.run(TestKind::Pfc)->received, 200); // the steps of the settings
    EXPECT_EQ(unit.values().PfcResults[0].Efficiency, 80);
    EXPECT_FALSE(unit.run(TestKind::Stb));      // no +5Vstb data: not run
    EXPECT_TRUE(unit.pwrOkOnReports().empty()); // a new unit
    EXPECT_TRUE(unit.context().runs.empty());   // nothing known to record
}

TEST_F(Runs, ALoadedStoreWithItsRecordedContextIsThatUnitAgain) {
    auto store = std::make_unique<TestResultStore>();
    store->PfcResults[0].Efficiency = 80;
    TestParameters ten = sent;
    // 10 steps against the 200 of `boxes`: the received count of 10 below shows that the recorded
    // parameters decide how many points a loaded run has.
    ten.steps = 10;
    const UnitContext recorded{{{TestKind::Pfc, ten, 229.5, RunState::Stopped}}, {310}, {20, 21}};
    unit.loadFrom(*store, recorded, boxes, 500);
    const TestRun &pfc = *unit.run(TestKind::Pfc);
    EXPECT_EQ(pfc.parameters, ten);
    EXPECT_TRUE(pfc.parametersKnown);
    EXPECT_EQ(pfc.received, 10);
    EXPECT_EQ(pfc.mainsVolts, 229.5);
    EXPECT_FALSE(pfc.complete()); // it was stopped
    EXPECT_EQ(unit.context(), recorded);
    EXPECT_FALSE(progressTest(unit)); // nothing runs or ran on this stand
    // Nor does a reply from the stand end or extend it.
    unit.testEnded(TestKind::Pfc, RunState::Ended, 600);
    EXPECT_EQ(unit.run(TestKind::Pfc)->state, RunState::Stopped);
}

TEST_F(Runs, ARunKeepsTheHighestMainsItRanOnAndOnlyTheFieldsThatConverted) {
    unit.mainsSeen("229.0");
    unit.testStarted(TestKind::Pfc, 0, boxes);
    unit.mainsSeen("231.5");
    // A zero must not lower the highest value, and the 240 further down comes after the end of the
    // run, so 231.5 stays.
    unit.mainsSeen("0");
    // The last argument names the fields that converted. Point 4 therefore has a power factor but
    // no efficiency, and point 5, which did not arrive, has neither.
    unit.pointArrived(TestKind::Pfc, 4, 1, boxes, pfcField::PowerFactor);
    unit.testEnded(TestKind::Pfc, RunState::Ended, 2);
    unit.mainsSeen("240");
    const TestRun &pfc = *unit.run(TestKind::Pfc);
    EXPECT_EQ(pfc.mainsVolts, 231.5);
    EXPECT_TRUE(pfc.converted(4, pfcField::PowerFactor));
    EXPECT_FALSE(pfc.converted(4, pfcField::Efficiency));
    EXPECT_FALSE(pfc.converted(5, pfcField::PowerFactor));
}

// Every change counts and is announced, so a page that redraws on the signal misses none.
TEST_F(Runs, ClearForgetsEverythingAndEveryChangeCounts) {
    int announced = 0;
    // Without a receiver object Qt runs the lambda inside the emit, so the count is up to date
    // after each call and needs no event loop.
    QObject::connect(&unit, &UnitRuns::changed, [&] { ++announced; });
    const uint64_t before = unit.revision();
    unit.testStarted(TestKind::Khx, 0, boxes);
    unit.powerGoodOff(20);
    unit.abortedAt(QStringLiteral("KHX test"));
    EXPECT_GT(unit.revision(), before);
    const uint64_t started = unit.revision();
    // Clearing has to raise the revision, not set it back, or a reader comparing revisions could
    // take the emptied unit for one it has already drawn.
    unit.clear();
    EXPECT_GT(unit.revision(), started);
    // One signal for each step of the revision, over the three events and the clear. A silent
    // change or a signal without a change breaks the equality.
    EXPECT_EQ(uint64_t(announced), unit.revision() - before);
    for (TestKind test : AllTests)
        EXPECT_FALSE(unit.run(test));
    EXPECT_TRUE(unit.pwrOkOffReports().empty());
    EXPECT_FALSE(unit.aborted());
}

struct ProgressCase {
    RunState state;
    int received;
    int64_t nowMs;
    const char *text;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, NameCountTimeAndHowItEnded) {
    const ProgressCase &c = GetParam();
    TestRun run;
    run.test = TestKind::Khx;
    run.expected = 12000;
    run.received = c.received;
    run.state = c.state;
    run.startedMs = 1'000'000;
    // A running run has no end time yet; the others lasted 90 s, shown as 1:30.
    run.endedMs = c.state == RunState::Running ? 0 : 1'000'000 + 90'000;
    const RunProgress p = runProgress(run, c.nowMs);
    EXPECT_EQ(p.text.toStdString(), c.text);
    EXPECT_EQ(p.received, c.received);
    EXPECT_EQ(p.expected, 12000);
}

// Without points there is no rate, so no time left is given. Hours appear once needed: 3'700'000
// ms is 3700 s or 1:01:40, and at half the points as much again is left. The finished runs get a
// clock far past their end, so their duration must come from endedMs.
INSTANTIATE_TEST_SUITE_P(
    States, Progress,
    ::testing::Values(
        ProgressCase{RunState::Running, 0, 1'000'500, "Cross-load (KHX): 0 of 12000 points, 0:00 elapsed"},
        // A quarter in 42 s: three quarters more take 126 s.
        ProgressCase{RunState::Running, 3000, 1'042'000,
                     "Cross-load (KHX): 3000 of 12000 points, 0:42 elapsed, about 2:06 left"},
        ProgressCase{RunState::Running, 6000, 1'000'000 + 3'700'000,
                     "Cross-load (KHX): 6000 of 12000 points, 1:01:40 elapsed, about 1:01:40 left"},
        ProgressCase{RunState::Ended, 12000, 9'999'999,
                     "Cross-load (KHX): 12000 of 12000 points, ended after 1:30"},
        ProgressCase{RunState::Interrupted, 3400, 9'999'999,
                     "Cross-load (KHX): 3400 of 12000 points, interrupted after 1:30"},
        ProgressCase{RunState::Stopped, 3400, 9'999'999,
                     "Cross-load (KHX): 3400 of 12000 points, stopped after 1:30"}));

TEST_F(Runs, TheBarFollowsTheLatestRunningTestElseTheLatestEnded) {
    EXPECT_FALSE(progressTest(unit));
    unit.testStarted(TestKind::Noise, 100, boxes);
    unit.testStarted(TestKind::Pfc, 200, boxes);
    // Both are running; the later start, 200 against 100, wins.
    EXPECT_EQ(progressTest(unit), TestKind::Pfc);
    unit.testEnded(TestKind::Pfc, RunState::Ended, 300);
    EXPECT_EQ(progressTest(unit), TestKind::Noise); // still running
    // This end is reported last but carries the earlier time, 250 against 300, so the end times
    // decide and not the order of the calls.
    unit.testEnded(TestKind::Noise, RunState::Interrupted, 250);
    EXPECT_EQ(progressTest(unit), TestKind::Pfc); // ended last
}

} // namespace
