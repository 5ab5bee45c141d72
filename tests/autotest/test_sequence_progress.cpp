/*
 * Checks the progress line and bar of an automatic test sequence, and the timing of earlier units
 * behind their estimate. The first half feeds fixed progress values to the text and permille
 * functions. The second half averages past durations and drives a UnitSequence with a made-up
 * clock, so no test has to wait.
 */
#include "autotest/SequenceProgress.h"
#include "autotest/UnitSequence.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

RunProgress pfcRun() {
    return {40, 200, QStringLiteral("PFC / efficiency: 40 of 200 points, 0:12 elapsed, about 0:48 left")};
}

// The progress values are, in order: step, number of steps, step caption, the running test's own
// progress, elapsed and expected milliseconds.
struct LineCase {
    const char *name;
    SequenceProgress progress;
    const char *text;
    int permille;
};

void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.name;
}

// With an expected time the bar follows the clock: 62000 of 600000 ms gives 103, and the 538000 ms
// left read 8:58. Without one, or when it is 0, finished steps count: step 3 of 6 gives 2/6, or
// 333. An overdue unit stays at 999.
const LineCase Lines[] = {
    {"first unit: steps and time so far only",
     {1, 6, "switching on", std::nullopt, 2500, std::nullopt},
     "Step 1 of 6: switching on; unit 0:02 elapsed",
     0},
    {"a test before its run started: its name",
     {3, 6, "PFC test", std::nullopt, 62000, std::nullopt},
     "Step 3 of 6: PFC test; unit 1:02 elapsed",
     333},
    {"a running test: its own progress in place of its name",
     {3, 6, "PFC test", pfcRun(), 62000, 600000},
     "Step 3 of 6: PFC / efficiency: 40 of 200 points, 0:12 elapsed, about 0:48 left; unit 1:02 elapsed, "
     "about 8:58 left",
     103},
    {"left rounds down to whole seconds, an hour shown as such",
     {2, 3, "KHX test", std::nullopt, 1000, 3601999},
     "Step 2 of 3: KHX test; unit 0:01 elapsed, about 1:00:00 left",
     0},
    {"a unit as slow as the last ones: no time left to promise, the bar not full",
     {6, 6, "switching off", std::nullopt, 600000, 600000},
     "Step 6 of 6: switching off; unit 10:00 elapsed, longer than the last units",
     999},
    {"slower still",
     {6, 6, "switching off", std::nullopt, 700000, 600000},
     "Step 6 of 6: switching off; unit 11:40 elapsed, longer than the last units",
     999},
    {"units that took no time: by steps",
     {4, 6, "Noise test", std::nullopt, 0, 0},
     "Step 4 of 6: Noise test; unit 0:00 elapsed, longer than the last units",
     500},
};

class ProgressLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, SaysTheStepTheRunAndTheTime) {
    const LineCase &c = GetParam();
    EXPECT_EQ(sequenceProgressText(c.progress), c.text);
    EXPECT_EQ(sequencePermille(c.progress), c.permille);
}

INSTANTIATE_TEST_SUITE_P(Sequence, ProgressLine, ::testing::ValuesIn(Lines), test::RowName());

TEST(Sequence, ExpectsTheMeanOfTheLastUnits) {
    EXPECT_EQ(expectedDurationMs({}), std::nullopt);
    EXPECT_EQ(expectedDurationMs({90000}), 90000);
    // The sum 270001 divided by 3 is 90000.33, and the fraction is dropped.
    EXPECT_EQ(expectedDurationMs({60000, 90000, 120001}), 90000);
}

// Only completed units count, the last LastUnitsKept of them, and only with the same steps.
TEST(Sequence, KeepsTheLastUnitsOfTheSameSteps) {
    using Kind = SequenceStep::Kind;
    const std::vector<SequenceStep> khx{{Kind::SwitchOn}, {Kind::Test, TestKind::Khx}, {Kind::SwitchOff}};
    const std::vector<SequenceStep> pfc{{Kind::SwitchOn}, {Kind::Test, TestKind::Pfc}, {Kind::SwitchOff}};
    UnitSequence s;
    int64_t now = 0;
    // Runs one unit more than is kept, lasting 1 s, 2 s and so on, so the missing duration shows
    // that the oldest was dropped.
    for (int64_t took = 1; took <= int64_t(LastUnitsKept) + 1; ++took) {
        s.begin(khx, now);
        now += took * 1000;
        s.completed(now);
    }
    s.begin(khx, now);
    s.end(); // aborted or given up: not a unit's time
    std::vector<int64_t> expected;
    for (int64_t took = 2; took <= int64_t(LastUnitsKept) + 1; ++took)
        expected.push_back(took * 1000);
    EXPECT_EQ(s.lastUnitsMs(), expected);
    // These steps differ only in the kind of test, which is enough to start without a history.
    s.begin(pfc, now);
    EXPECT_TRUE(s.lastUnitsMs().empty());
}

} // namespace
