/*
 * Checks the text frames that carry calibration values and the load ratio, first as pure functions
 * from value to bytes, then as they reach a port. The parameterised tables compare one frame per
 * row. The fixture tests build a Program on a port that keeps what is written and controls that
 * keep the requested waits, so SendCalibration and SendLoadRatio can be judged by both. The port
 * has to be marked opened before sending, otherwise PortError is thrown.
 */
#include "operations/settings/Calibration.h"
#include "support/MemoryPort.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using namespace korvane::test;

struct FrameCase {
    int slot;
    float value;
    const char *frame;
};

// googletest finds this overload by argument type, so a failing row is shown by its frame and not
// as raw bytes of the struct.
void PrintTo(const FrameCase &c, std::ostream *os) {
    *os << c.frame;
}

class CalibrationFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(CalibrationFrameTable, Bytes) {
    const FrameCase c = GetParam();
    EXPECT_EQ(calibrationFrame(c.slot, c.value), QByteArray(c.frame)) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Examples, CalibrationFrameTable,
                         ::testing::Values(FrameCase{0, 15.916f, "!STR;00;0015;0916;#"},
                                           FrameCase{11, 5.7f, "!STR;11;0005;0700;#"},
                                           FrameCase{26, 3.3f, "!STR;26;0003;0300;#"},
                                           FrameCase{3, 15.9996f, "!STR;03;0016;0000;#"},
                                           FrameCase{15, 123.45f, "!STR;15;0123;0450;#"},
                                           FrameCase{4, 12345.5f, "!STR;04;12345;0500;#"},
                                           FrameCase{22, 0.0f, "!STR;22;0000;0000;#"},
                                           FrameCase{23, 0.05f, "!STR;23;0000;0050;#"},
                                           // No sign on the wire: negative values go out as zero.
                                           FrameCase{24, -1.5f, "!STR;24;0000;0000;#"}),
                         korvane::test::RowName());

struct RatioCase {
    float ratio;
    const char *frame;
};

void PrintTo(const RatioCase &c, std::ostream *os) {
    *os << c.frame;
}

class LoadRatioTable : public ::testing::TestWithParam<RatioCase> {};

TEST_P(LoadRatioTable, Bytes) {
    EXPECT_EQ(loadRatioFrame(GetParam().ratio), QByteArray(GetParam().frame));
}

// The ratio travels in hundredths with at least three digits: 0.8 gives 080 and 12.5 gives 1250. A
// negative ratio goes out as 000.
INSTANTIATE_TEST_SUITE_P(Examples, LoadRatioTable,
                         ::testing::Values(RatioCase{0.8f, "!SLC;080;#"}, RatioCase{1.0f, "!SLC;100;#"},
                                           RatioCase{0.05f, "!SLC;005;#"}, RatioCase{12.5f, "!SLC;1250;#"},
                                           RatioCase{0.0f, "!SLC;000;#"}, RatioCase{-0.5f, "!SLC;000;#"}),
                         korvane::test::RowName());

TEST(Calibration, MdacFrames) {
    EXPECT_EQ(mdacFrame(0), "!STR;25;0000;0000;#");
    EXPECT_EQ(mdacFrame(1), "!STR;25;0001;0000;#");
}

class CalibrationSend : public ::testing::Test {
protected:
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingControls controls;
    MemoryPort port;
    ScriptedPrompts prompts;
    // Declared last because it is built from the members above, and members are initialised in
    // declaration order.
    Program program{*state, controls, port, prompts};
};

TEST_F(CalibrationSend, DefaultsGoOutAs27FramesInSlotOrder) {
    port.opened = true;
    state->settings.calibration.MT[3] = 9.0f; // MT4 has no slot
    SendCalibration(program);
    ASSERT_EQ(port.writes.size(), CalibrationSlotCount);
    for (int slot = 0; slot < CalibrationSlotCount; ++slot) {
        // Slots 0 to 10 default to 15.916, 11 to 21 to 5.7, 22 to 25 to zero and 26 to 3.3. Slot
        // 25 is the one mdacFrame writes.
        const char *fields = slot <= 10   ? "0015;0916"
                             : slot <= 21 ? "0005;0700"
                             : slot <= 25 ? "0000;0000"
                                          : "0003;0300";
        EXPECT_EQ(port.writes[slot],
                  QStringLiteral("!STR;%1;%2;#").arg(slot, 2, 10, QChar('0')).arg(fields).toLatin1());
    }
    // The wait follows the last frame too, so there are as many waits as frames.
    EXPECT_EQ(controls.waits, QList<uint32_t>(CalibrationSlotCount, 50))
        << "the stand takes a frame per 50 ms";
}

TEST_F(CalibrationSend, ClosedPortStopsAtTheFirstFrame) {
    EXPECT_THROW(SendCalibration(program), PortError);
    EXPECT_TRUE(port.writes.isEmpty());
    EXPECT_THROW(SendLoadRatio(program), PortError);
}

TEST_F(CalibrationSend, LoadRatioIsOneFrame) {
    port.opened = true;
    state->settings.LVRatio = 0.8f;
    SendLoadRatio(program);
    EXPECT_EQ(port.writes, QList<QByteArray>{"!SLC;080;#"});
}
