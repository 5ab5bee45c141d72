/*
 * Checks the supply's run time display, its on and off buttons, and the editing of the transient
 * records. The records share one set of controls: picking a channel copies its record into them,
 * and applying copies them back into the record of the picked channel. Nothing is stored in
 * between, so the order of pick, edit and apply decides what survives.
 */
#include "core/ControlNames.h"
#include "core/Errors.h"
#include "operations/measure/PsuPower.h"
#include "operations/measure/TransientControl.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

TEST(RunTime, HoursGrowBeyondTwoDigits) {
    // Minutes and seconds stay below 60 and the hours take the rest, with at least two digits. The
    // largest 32-bit count is 1193046 hours, which leaves 1695 seconds, or 28:15.
    const std::pair<uint32_t, const char *> cases[] = {
        {0, "00:00:00"},      {1, "00:00:01"},       {59, "00:00:59"},
        {60, "00:01:00"},     {3661, "01:01:01"},    {86400, "24:00:00"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {4294967295u, "1193046:28:15"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatRunTime(seconds).toStdString(), text) << seconds;
}

TEST(RunTime, TickCountsAndShows) {
    test::ProgramHarness h;
    // The next second carries into the minutes, and the label must show the count after the step,
    // not before it.
    h.state->psuRunSeconds = 59;
    RunTimerTick(h.program);
    EXPECT_EQ(h.state->psuRunSeconds, 60u);
    EXPECT_EQ(h.controls.text(names::TimerLabel), "00:01:00");
}

TEST(PsuPower, ButtonsSendTheirFramesEveryTime) {
    test::ProgramHarness h;
    TurnOnClicked(h.program);
    // A second press sends the frame again; the handler does not skip it because the supply was
    // already told to turn on.
    TurnOnClicked(h.program);
    TurnOffClicked(h.program);
    EXPECT_EQ(h.port.writes, (QList<QByteArray>{"!PN;#", "!PN;#", "!PF;#"}));
    EXPECT_EQ(h.state->psuRunSeconds, 0u);
}

class Transient : public ::testing::Test {
protected:
    // Gives each record values that tell its index: index 5 holds current 6, interval 600 and is
    // not enabled, as only even indexes are.
    Transient() {
        for (int i = 0; i < ChannelCount; ++i)
            h.state->transient[static_cast<size_t>(i)] = {uint8_t(i + 1), uint16_t(100 * (i + 1)),
                                                          i % 2 == 0};
    }
    // Selects first, because the handler gets no index and has to read it from the list.
    void pick(int index) {
        c.setCurrentIndex(names::ChannelList, index);
        TransientChannelPicked(h.program);
    }
    test::ProgramHarness h;
    test::RecordingControls &c = h.controls;
};

TEST_F(Transient, PickShowsTheRecord) {
    pick(5); // "+12V3"
    EXPECT_EQ(c.text(names::TRCEdit), "6");
    EXPECT_EQ(c.text(names::TRIEdit), "600");
    EXPECT_FALSE(c.isChecked(names::cbTREnable));
}

// An empty box means "leave this field alone", so the current stays 6. A check box has no empty
// state, so its tick overwrites the stored value each time.
TEST_F(Transient, EmptyBoxKeepsItsFieldButTickIsAlwaysTaken) {
    pick(5);
    c.texts[names::TRCEdit] = "";
    c.texts[names::TRIEdit] = "250";
    c.checked[names::cbTREnable] = true;
    ApplyTransient(h.program);
    const TransientChannel r = h.state->transient[5];
    EXPECT_EQ(r.Current, 6);
    EXPECT_EQ(r.Interval, 250);
    EXPECT_TRUE(r.Enabled);
}

TEST_F(Transient, UnappliedEditsAreLostWhenPickingAgain) {
    pick(2);
    c.texts[names::TRIEdit] = "250";
    pick(3);
    pick(2);
    EXPECT_EQ(c.text(names::TRIEdit), "300");
    EXPECT_EQ(h.state->transient[2].Interval, 300);
}

// Index -1 means that no channel is selected. Both handlers have to stop before using it as an
// array index, leaving the boxes and the records as they were.
TEST_F(Transient, NothingSelectedDoesNothing) {
    const TransientSettings before = h.state->transient;
    c.texts[names::TRCEdit] = "9";
    pick(-1);
    ApplyTransient(h.program);
    EXPECT_EQ(c.text(names::TRCEdit), "9");
    for (int i = 0; i < ChannelCount; ++i)
        EXPECT_EQ(h.state->transient[size_t(i)].Current, before[size_t(i)].Current);
}

// Values too large for a field wrap instead of being refused or cut to the maximum: 300 - 256 = 44
// in 8 bits and 70000 - 65536 = 4464 in 16 bits.
TEST_F(Transient, ValuesAreStoredInTheirWidths) {
    pick(0);
    c.texts[names::TRCEdit] = "300";
    c.texts[names::TRIEdit] = "70000";
    ApplyTransient(h.program);
    EXPECT_EQ(h.state->transient[0].Current, 44);
    EXPECT_EQ(h.state->transient[0].Interval, 4464);
}

// Fields are stored one after the other, current, interval, then tick, with no rollback. The bad
// interval therefore leaves the new current in place and the old tick untouched.
TEST_F(Transient, NonNumericTextFailsAtThatField) {
    pick(0);
    c.texts[names::TRCEdit] = "7";
    c.texts[names::TRIEdit] = "x";
    c.checked[names::cbTREnable] = false;
    // Called without RunHandler, so that the exception itself reaches the test.
    EXPECT_THROW(ApplyTransient(h.program), ConversionError);
    EXPECT_EQ(h.state->transient[0].Current, 7);
    EXPECT_TRUE(h.state->transient[0].Enabled);
}

} // namespace
