/*
 * Checks the way of a load current from the operator's slider or box to the frame on the port. The
 * limit check, the limit box reader and the frame builder are called directly with tables of
 * values. The ManualLoad fixture then runs the window's handlers against recording controls, a
 * recording port and recorded prompts. A move is checked against the limits and then stored in the
 * state or taken back, and the Set handlers later send what is stored. Sliders run backwards: a
 * position is the channel's maximum minus the amperes.
 */
#include "core/ControlNames.h"
#include "core/Errors.h"
#include "operations/measure/LoadControl.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct LimitCase {
    const char *why;
    // Stored currents by channel, channel 1 first; channels left out are at 0 A.
    LoadCurrents loads;
    // The channel about to change, counted from 1. Its entry in loads is replaced by current in
    // the sum, not added to it.
    int n;
    uint16_t current;
    // Watts: the first value bounds +3.3V and +5V together, the second the +12 V rails together.
    PowerLimits limits;
    bool accepted;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of LimitCase.
void PrintTo(const LimitCase &c, std::ostream *os) {
    *os << c.why;
}

class PowerCheck : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PowerCheck, AcceptsUpToTheLimit) {
    const LimitCase c = GetParam();
    EXPECT_EQ(loadWithinLimits(c.current, c.n, c.loads, c.limits), c.accepted) << c.why;
}

// A sum equal to its limit passes. With +3.3V at 10 A, 14 A on +5V makes 33 W + 70 W = 103 W and
// is refused at 100 W, while 13 A makes 98 W. On the +12 V side 10 A + 10 A is exactly 240 W and
// passes; 10 A + 11 A is 252 W and does not. In the last row the old 20 A of channel 5 gives way
// to the new 20 A, so the sum is 240 W, not 480 W.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerCheck,
    ::testing::Values(
        LimitCase{"defaults: 66 W + 125 W", {20}, 2, 25, {}, true},
        LimitCase{"LV 100: 33 W + 70 W", {10}, 2, 14, {100, 1200}, false},
        LimitCase{"LV 100: 33 W + 65 W", {10}, 2, 13, {100, 1200}, true},
        LimitCase{"LV 100: +3.3V checked against +5V", {0, 14}, 1, 10, {100, 1200}, false},
        LimitCase{"LV 100: +5V at 20 A, equality", {}, 2, 20, {100, 1200}, true},
        LimitCase{"LV 100: +3.3V next to +5V at 20 A, equality", {0, 20}, 1, 0, {100, 1200}, true},
        LimitCase{"+5Vstb never refused", {}, 3, 250, {0, 0}, true},
        LimitCase{"+5Vstb outside both sums", {0, 0, 200}, 1, 20, {66, 1200}, true},
        LimitCase{"HV 240: one rail at 20 A, equality", {}, 4, 20, {300, 240}, true},
        LimitCase{"HV 240: one rail at 21 A", {}, 11, 21, {300, 240}, false},
        LimitCase{"HV 240: +12V2 next to +12V1 at 10 A", {0, 0, 0, 10}, 5, 10, {300, 240}, true},
        LimitCase{"HV 240: +12V2 next to +12V1 at 10 A, 11 A", {0, 0, 0, 10}, 5, 11, {300, 240}, false},
        LimitCase{"own old value not counted", {0, 0, 0, 0, 20}, 5, 20, {300, 240}, true}),
    korvane::test::RowName());

TEST(PowerLimitBox, EmptyGivesFallbackAndTextMustBeANumber) {
    EXPECT_EQ(readPowerLimit("", 300), 300);
    EXPECT_EQ(readPowerLimit("100", 300), 100);
    // Reading only the leading digits would turn this into a limit of 1 W, so the whole text has
    // to be a number.
    EXPECT_THROW(readPowerLimit("1x0", 300), ConversionError);
}

struct FrameCase {
    int n, current;
    const char *frame;
};

// The wire counts channels from 0, so channel 11 goes out as 10. Two digits are the least width,
// not a fixed one: 5 becomes 05, but 255 keeps its three digits.
TEST(LoadCurrentFrame, WireChannelAndTwoDigitCurrent) {
    for (const FrameCase &c :
         {FrameCase{1, 5, "!SC;0;05;#"}, FrameCase{11, 25, "!SC;10;25;#"}, FrameCase{3, 0, "!SC;2;00;#"},
          FrameCase{4, 10, "!SC;3;10;#"}, FrameCase{4, 255, "!SC;3;255;#"}})
        EXPECT_EQ(loadCurrentFrame(c.n, c.current), c.frame);
}

// The window's slider raises its change handling on every real move; so does the recording one.
class ManualLoad : public ::testing::Test {
protected:
    ManualLoad() {
        for (int n = 1; n <= ChannelCount; ++n) {
            // A slider at its maximum stands for 0 A, which agrees with the "0" put in the box.
            c.sliderMaximum[bar(n)] = h.state->psu.maxCurrent(n);
            c.sliderPositions[bar(n)] = h.state->psu.maxCurrent(n);
            c.texts[edit(n)] = "0";
        }
        c.onSliderChanged = [this](const QString &name, int position) {
            // Cuts four characters from the front of the control's name and three from its end,
            // which leaves the channel number.
            const int n = name.mid(4, name.size() - 7).toInt();
            // RunHandler turns an exception from the handler into an entry in h.prompts.failures,
            // which the failure tests read.
            RunHandler(h.program, [&] { LoadSliderChanged(h.program, n, position); });
        };
    }
    static QString bar(int n) { return names::loadBar(n); }
    // With a maximum of 25 A, dragging to 14 A sets position 11. Dragging to the current already
    // shown is no real move and raises nothing.
    static QString edit(int n) { return names::loadEdit(n); }
    // The operator drags channel n's slider to `amperes`.
    void drag(int n, int amperes) { c.setSliderPosition(bar(n), h.state->psu.maxCurrent(n) - amperes); }
    void type(int n, const QString &text) {
        c.texts[edit(n)] = text;
        RunHandler(h.program, [&] { LoadEditEnter(h.program, n); });
    }
    int load(int n) const { return h.state->loads[static_cast<size_t>(n - 1)]; }
    int shownCurrent(int n) const { return h.state->psu.maxCurrent(n) - c.sliderPosition(bar(n)); }

    test::ProgramHarness h;
    // Declared after h because it refers to a member of it.
    test::RecordingControls &c = h.controls;
};

TEST_F(ManualLoad, AcceptedMoveStoresCurrentAndShowsIt) {
    drag(4, 8);
    EXPECT_EQ(load(4), 8);
    EXPECT_EQ(c.text(edit(4)), "8");
    EXPECT_EQ(c.text(names::estimatedPowerLabel(4)), "96.00 W");
    // Moving a slider only stores the current; sending is left to the Set handlers.
    EXPECT_TRUE(h.port.writes.isEmpty());
}

TEST_F(ManualLoad, TopAndBottomEnds) {
    c.setSliderPosition(bar(2), 0);
    EXPECT_EQ(load(2), 25);
    c.setSliderPosition(bar(2), 25);
    EXPECT_EQ(load(2), 0);
}

// The refused 14 A would make 103 W with the 33 W of channel 1. Slider, box and estimated power
// must all return to the stored 0 A, or the window would show a load that was never taken.
TEST_F(ManualLoad, RefusedMoveSpringsBack) {
    c.texts[names::testEdit(1)] = "100";
    drag(1, 10);
    drag(2, 14);
    EXPECT_EQ(load(2), 0);
    EXPECT_EQ(shownCurrent(2), 0);
    EXPECT_EQ(c.text(edit(2)), "0");
    EXPECT_EQ(c.text(names::estimatedPowerLabel(2)), "0.00 W");
    drag(2, 13);
    EXPECT_EQ(load(2), 13);
}

TEST_F(ManualLoad, LimitBoxesAreReadOnEveryMove) {
    c.texts[names::testEdit(2)] = "240";
    drag(4, 10);
    drag(5, 11);
    EXPECT_EQ(load(5), 0);
    c.texts[names::testEdit(2)] = "";
    // The same 252 W move passes once the box is empty and the fallback applies. It raises the
    // handler again only because the refusal had put the slider back.
    drag(5, 11);
    EXPECT_EQ(load(5), 11);
}

TEST_F(ManualLoad, NonNumericLimitBoxFailsAndKeepsSliderAndCurrent) {
    drag(1, 5);
    c.texts[names::testEdit(1)] = "abc";
    drag(1, 6);
    EXPECT_EQ(h.prompts.failures, QStringList{"'abc' is not a valid integer value"});
    EXPECT_EQ(load(1), 5);
    // The slider already stood at 6 A when the limit box failed to convert, so it has to be put
    // back on the error path too.
    EXPECT_EQ(shownCurrent(1), 5);
}

// Enter moves the slider, and the slider's change handler stores the current, so typed and dragged
// values meet the same limit check.
TEST_F(ManualLoad, TypedValueGoesThroughTheSlider) {
    type(4, "12");
    EXPECT_EQ(load(4), 12);
    EXPECT_EQ(shownCurrent(4), 12);
    EXPECT_EQ(c.text(edit(4)), "12");
}

TEST_F(ManualLoad, RefusedTypedValueRestoresTheBox) {
    c.texts[names::testEdit(2)] = "240";
    type(4, "21");
    EXPECT_EQ(load(4), 0);
    EXPECT_EQ(c.text(edit(4)), "0");
}

TEST_F(ManualLoad, TypedValueAboveMaximumTakesTheMaximum) {
    // 65541 would wrap to 5 in 16 bits and 261 to 5 in 8 bits; neither may slip through.
    for (const char *typed : {"26", "261", "65541", "0300"}) {
        // After the first round the slider already stands at 25 A and raises no further change, so
        // the box must be rewritten even when the slider does not move.
        type(2, typed);
        EXPECT_EQ(load(2), 25) << typed;
        EXPECT_EQ(c.text(edit(2)), "25") << typed;
    }
}

TEST_F(ManualLoad, TypedValueAboveMaximumIsCheckedAsTheMaximum) {
    c.texts[names::testEdit(2)] = "240";
    type(4, "300"); // 25 A would be 300 W
    // The cut to 25 A comes before the power check, and the refusal then restores the stored 0 A,
    // not the 25 A.
    EXPECT_EQ(load(4), 0);
    EXPECT_EQ(c.text(edit(4)), "0");
}

TEST_F(ManualLoad, RatingAbove255StopsAt255) {
    // Index 3 is channel 4. The fixture has already set up the slider for the old rating, so its
    // maximum and position are renewed by hand.
    h.state->psu.MaxCurrent[3] = 300;
    c.sliderMaximum[bar(4)] = 300;
    c.sliderPositions[bar(4)] = 300;
    // 255 A at 12 V is 3060 W; this limit keeps the power check out of the way.
    c.texts[names::testEdit(2)] = "9999";
    type(4, "280");
    EXPECT_EQ(load(4), 255);
    // 256 A is position 44. The handler stores 255 and moves the slider to 45, so that both agree.
    drag(4, 256);
    EXPECT_EQ(load(4), 255);
    EXPECT_EQ(shownCurrent(4), 255);
}

// An empty current box is an error, unlike an empty limit box, and 2147483648 is one more than a
// signed 32-bit integer holds. Neither may disturb the stored 3 A.
TEST_F(ManualLoad, TypedTextThatIsNoWholeNumberFails) {
    drag(1, 3);
    for (const char *typed : {"", "2147483648"}) {
        h.prompts.failures.clear();
        type(1, typed);
        EXPECT_EQ(h.prompts.failures.size(), 1) << typed;
        EXPECT_EQ(load(1), 3);
    }
    EXPECT_EQ(h.prompts.failures.front(), "'2147483648' is not a valid integer value");
}

TEST_F(ManualLoad, SetSendsTheStoredCurrent) {
    // The slider already shows 0 A, so nothing is raised and the frame carries the initial zero.
    drag(3, 0);
    SetLoadClicked(h.program, 3);
    drag(11, 25);
    SetLoadClicked(h.program, 11);
    EXPECT_EQ(h.port.writes, (QList<QByteArray>{"!SC;2;00;#", "!SC;10;25;#"}));
}

TEST_F(ManualLoad, SetAllSendsEveryChannelInOrder) {
    drag(1, 5);
    drag(7, 30);
    SetAllClicked(h.program);
    ASSERT_EQ(h.port.writes.size(), ChannelCount);
    EXPECT_EQ(h.port.writes[0], "!SC;0;05;#");
    EXPECT_EQ(h.port.writes[1], "!SC;1;00;#");
    EXPECT_EQ(h.port.writes[6], "!SC;6;30;#");
    EXPECT_EQ(load(1), 5);
    // One wait belongs to each frame, the last one included.
    EXPECT_EQ(h.controls.waits, QList<uint32_t>(ChannelCount, 50)) << "the stand takes a frame per 50 ms";
}

// The stand holds 1 A afterwards, so sliders, boxes and estimated power say so, also where
// the power limits would not have let the operator choose it.
TEST_F(ManualLoad, LowLoadSendsOneAmpereAndShowsIt) {
    drag(4, 8);
    c.texts["ATEdit2"] = "50"; // eight +12 V rails at 1 A are 96 W
    LowLoadClicked(h.program);
    QList<QByteArray> expected;
    for (int w = 0; w <= 10; ++w)
        expected << "!SC;" + QByteArray::number(w) + ";01;#";
    EXPECT_EQ(h.port.writes, expected);
    for (int n = 1; n <= ChannelCount; ++n) {
        EXPECT_EQ(load(n), 1) << n;
        EXPECT_EQ(c.sliderPosition(bar(n)), h.state->psu.maxCurrent(n) - 1) << n;
        EXPECT_EQ(c.text(edit(n)), "1") << n;
    }
    EXPECT_EQ(c.text("EstPower4"), "12.00 W");
    EXPECT_EQ(c.text("EstPower1"), "3.30 W");
    EXPECT_TRUE(h.prompts.failures.isEmpty());
}

// The frames have to go out before loads and controls are changed; otherwise a failed send would
// leave the window showing 1 A that the stand never received.
TEST_F(ManualLoad, LowLoadOnAClosedPortChangesNothing) {
    drag(4, 8);
    h.port.opened = false;
    RunHandler(h.program, [&] { LowLoadClicked(h.program); });
    EXPECT_EQ(h.prompts.failures.size(), 1);
    EXPECT_EQ(load(4), 8);
    EXPECT_EQ(c.text(edit(4)), "8");
}

} // namespace
