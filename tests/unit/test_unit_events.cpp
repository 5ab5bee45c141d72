#include "core/ControlNames.h"
#include "operations/autotest/TestStarts.h"
#include "operations/link/StandLink.h"
#include "support/GridFrames.h"
#include "support/ParameterBoxes.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ProgramFixture;

namespace {

// The unit's runs as the reply handler and the start buttons keep them.
struct UnitEvents : ::testing::Test, ProgramFixture {
    UnitEvents() { port.opened = true; }
    const TestRun &runOf(TestKind test) const { return *state->unit.run(test); }
};

QByteArray gridPoint(const char *tag, int n, int channels) {
    const QByteArray fields = QByteArray(tag) == "!G" ? "12.0;1.0" : "20";
    return korvane::test::gridFrame(
        tag, n, [&](int) { return fields; }, channels);
}

TEST_F(UnitEvents, ARunTakesTheParametersOfTheStartSentAndThePointsStored) {
    test::typeParameters(controls, {.lowPower = 300,
                                    .highPower = 1200,
                                    .totalPower = 1500,
                                    .rails = 4,
                                    .psuType = 1,
                                    .steps = 50,
                                    .stbPower = 25});
    run([&] { StartKhx(program); });
    EXPECT_FALSE(state->unit.run(TestKind::Khx)); // not before the stand's start report
    receive("!AT;#" + gridPoint("!G", 0, 11) + gridPoint("!G", 201, 11) + gridPoint("!G", 201, 11));
    // Channel 1 does not convert: nothing of the point is stored, so it did not arrive.
    receive("!G;5;x;1;#");
    // Point 7 with its first channel only is stored as far as it goes.
    receive("!G;7;12.0;1.0;#");
    ASSERT_TRUE(state->unit.isRunning(TestKind::Khx));
    EXPECT_EQ(runOf(TestKind::Khx).parameters, (TestParameters{300, 1200, 1500, 4, 1, 0, 0}));
    EXPECT_EQ(runOf(TestKind::Khx).received, 3);
    EXPECT_TRUE(runOf(TestKind::Khx).hasArrived(201));
    EXPECT_FALSE(runOf(TestKind::Khx).hasArrived(5));
    receive("!G;12000;1;1;#"); // out of range: not stored, not arrived
    EXPECT_EQ(runOf(TestKind::Khx).received, 3);
    receive("!ATE;#");
    EXPECT_EQ(runOf(TestKind::Khx).state, RunState::Ended);
    EXPECT_GE(runOf(TestKind::Khx).endedMs, runOf(TestKind::Khx).startedMs);
}

TEST_F(UnitEvents, EveryTestFollowsItsOwnStartAndEndReplies) {
    TestParameters boxes = test::TypicalParameters;
    boxes.steps = 40;
    test::typeParameters(controls, boxes);
    run([&] { StartNoise(program); });
    run([&] { StartPfc(program); });
    receive("!NTS;#" + gridPoint("!N", 11999, 11) + "!FAMS;#!FAM;3;95;88;40.0;1000;1000;#");
    // "!FAM" with only its power factor still stored a part of step 4.
    receive("!FAM;4;95;#!FAM;x;1;#");
    receive("!NTE;#!FAE;#");
    EXPECT_EQ(runOf(TestKind::Noise).received, 1);
    EXPECT_TRUE(runOf(TestKind::Noise).hasArrived(11999));
    EXPECT_EQ(runOf(TestKind::Noise).state, RunState::Ended);
    EXPECT_EQ(runOf(TestKind::Pfc).received, 2);
    EXPECT_EQ(runOf(TestKind::Pfc).expected, 40);
    EXPECT_EQ(runOf(TestKind::Pfc).parameters.totalPower, 1500);
    EXPECT_EQ(runOf(TestKind::Pfc).state, RunState::Ended);
}

TEST_F(UnitEvents, TheStandbyTestRunsFromItsCommandOrItsFirstPoint) {
    // Only the boxes the +5Vstb start reads.
    controls.setText(names::testEdit(6), "10");
    controls.setText(names::testEdit(7), "25");
    run([&] { StartStb(program); });
    ASSERT_TRUE(state->unit.isRunning(TestKind::Stb));
    receive("!S;0;5.01;0.5;#!S;1;x;0.5;#!STE;#");
    EXPECT_EQ(runOf(TestKind::Stb).received, 1);
    EXPECT_EQ(runOf(TestKind::Stb).expected, 10);
    EXPECT_EQ(runOf(TestKind::Stb).state, RunState::Ended);
    // Typed on the Debug tab: the start goes out as text and is recognised all the same.
    run([&] { SendCommand(program, "!STS;0030;0020;#"); });
    EXPECT_EQ(runOf(TestKind::Stb).parameters.stbPower, 30);
    EXPECT_EQ(runOf(TestKind::Stb).expected, 20);
}

TEST_F(UnitEvents, StandReportsOfThisUnit) {
    receive("!REP;Stand 7 v2;#!TN;312;#!TF;19;#!MVC;229.8;0.9;50;207;#!FAMS;#");
    EXPECT_EQ(state->standText, "Stand 7 v2");
    EXPECT_EQ(state->unit.pwrOkOffReports(), std::vector<uint16_t>{19});
    EXPECT_EQ(runOf(TestKind::Pfc).mainsVolts, 229.8);
    // A PWR_OK time too long to switch the status on is still one of the unit's delays.
    receive("!TN;600;#");
    EXPECT_EQ(state->unit.pwrOkOnReports(), (std::vector<uint16_t>{312, 600}));
}

} // namespace
