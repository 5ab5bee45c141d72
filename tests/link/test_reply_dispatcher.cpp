/*
 * Drives the program's reply handling from raw bytes: each test hands frames such as
 * "!FAN;1200;1300;#" to receive() and then looks at what they left in labels, buttons, timers,
 * stored results, debug lines and error boxes. A chunk is cut at each '#'; an unfinished tail
 * waits in link.RxPending for the next chunk. The last debug line tells how a frame ended:
 * executed, not executed, unknown, or refused because a point or value is out of range. Tests
 * build their own Dispatch, so no state passes between them, but within a test later frames build
 * on what earlier ones stored.
 */
#include "core/ControlNames.h"
#include "operations/link/StandLink.h"
#include "support/GridFrames.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace korvane;
using korvane::test::ProgramFixture;

namespace {

// Made as a local object in each test rather than named in TEST_F, so the parameterised suites and
// the plain tests can share it.
struct Dispatch : ProgramFixture {
    QString text(const QString &name) const { return controls.text(name); }
    QStringList lines() const { return controls.debugLines; }
};

// One frame and the text that one label must show after it. A reply that fills several labels,
// such as "!MT" or "!MVC", takes one row per label.
struct LabelCase {
    const char *frame;
    QString label;
    const char *text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LabelCase; without it a failing row would be printed as raw bytes.
void PrintTo(const LabelCase &c, std::ostream *os) {
    *os << c.frame << " " << c.label.toStdString();
}

class ReplyLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ReplyLabels, ShowTheReplyAndCloseWithExecuted) {
    const LabelCase &c = GetParam();
    Dispatch d;
    d.receive(c.frame);
    // Compared as UTF-8 std::string, so that the "°C" rows match and a mismatch prints as readable
    // text.
    EXPECT_EQ(d.text(c.label).toStdString(), c.text) << c.frame;
    // The closing line is logged after the reply has been handled, so it has to be the last one,
    // behind the "Received: " line of the chunk.
    EXPECT_EQ(d.lines().last(), QStringLiteral("Executed: ") + QLatin1String(c.frame));
    EXPECT_TRUE(d.prompts.failures.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyLabels,
    ::testing::Values(LabelCase{"!ERR;0;#", names::standErrorLabel, "No errors"},
                      LabelCase{"!ERR;12;#", names::standErrorLabel, "Error #12"},
                      LabelCase{"!ERR;;#", names::standErrorLabel, "Error #"},
                      LabelCase{"!FAN;1200;1300;#", names::FANLabel2, "FAN2 speed, RPM: 1300"},
                      LabelCase{"!FAN;65535;0;#", names::FANLabel1, "FAN1 speed, RPM: 65535"},
                      LabelCase{"!TN;451;#", names::PWRONLabel, "PWR_OK ON, ms: 451"},
                      LabelCase{"!TF;12;#", names::PWROFFLabel, "PWR_OK OFF, ms: 12"},
                      LabelCase{"!VC;11;11.95;#", names::AuxSensor1, "-12V voltage: -11.950 V"},
                      LabelCase{"!VC;12;5.1;#", names::AuxSensor2, "5Vstb voltage: 5.100 V"},
                      LabelCase{"!MT;25.46;30;31;100.56;#", "T1Sensor", "T1, °C: 25.5"},
                      LabelCase{"!MT;25.46;30;31;100.56;#", "T2Sensor", "T2, °C: 30.0"},
                      LabelCase{"!MT;25.46;30;31;100.56;#", "T4Sensor", "T4, °C: 101.0"},
                      LabelCase{"!MVC;230.1;0.9;50;207;#", names::ACVLabel, "Voltage: 230.1 V"},
                      LabelCase{"!MVC;230.1;0.9;50;207;#", names::ACCLabel, "Current: 0.9 A"},
                      LabelCase{"!MVC;230.1;0.9;50;207;#", names::ACFLabel, "Frequency: 50 Hz"},
                      LabelCase{"!MVC;230.1;0.9;50;207;#", names::ACPLabel, "Power: 207 W"}),
    korvane::test::RowName());

TEST(ReplyDispatcher, GreetingConnectsAndStartsThePoll) {
    Dispatch d;
    // Set before the greeting arrives, because the greeting is what passes this setting on to the
    // poll timer as its interval.
    d.state->settings.GVTimeout = 250;
    d.receive("!REP;Stand 1;#");
    EXPECT_TRUE(d.state->link.StandConnected);
    EXPECT_EQ(d.controls.statusText, "Stand 1");
    EXPECT_EQ(d.text(names::ConnectInfoLabel), "Connected");
    EXPECT_EQ(d.controls.fontColours[names::ConnectInfoLabel], Green);
    EXPECT_FALSE(d.controls.enabled[names::bConnect]);
    EXPECT_TRUE(d.controls.enabled[names::bDisconnect]);
    EXPECT_EQ(d.controls.timers[names::GVTimer].interval, 250);
    EXPECT_TRUE(d.controls.timers[names::GVTimer].enabled);
    // With the port closed the poll sends nothing.
    PollTick(d.program);
    EXPECT_TRUE(d.port.written.isEmpty());
}

TEST(ReplyDispatcher, PowerReplies) {
    Dispatch d;
    // A count other than zero, so that the reset made by the next reply can be seen.
    d.state->psuRunSeconds = 99;
    // 450 ms is the slowest start that still counts as ON; 451 below is already too slow, although
    // its time is still shown in PWRONLabel.
    d.receive("!TN;450;#");
    EXPECT_EQ(d.text(names::PSUStatusLabel), "Status: ON");
    EXPECT_EQ(d.controls.fontColours[names::PSUStatusLabel], Green);
    EXPECT_EQ(d.state->psuRunSeconds, 0u);
    EXPECT_TRUE(d.controls.timers[names::PSUOnTimer].enabled);

    // Non-zero again: had the slow reply restarted the run, this would read 0.
    d.state->psuRunSeconds = 5;
    d.receive("!TN;451;#"); // too slow: the PSU state and the run timer stay
    EXPECT_EQ(d.state->psuRunSeconds, 5u);

    d.receive("!TF;20;#");
    EXPECT_EQ(d.text(names::PSUStatusLabel), "Status: OFF");
    EXPECT_EQ(d.controls.fontColours[names::PSUStatusLabel], Black);
    EXPECT_FALSE(d.controls.timers[names::PSUOnTimer].enabled);
}

// Fields of "!VC" are stored one at a time, in the order voltage, current, noise level, noise
// frequency. A field that does not convert therefore ends the reply but leaves the earlier ones in
// place.
TEST(ReplyDispatcher, ChannelReadingsAreStoredAsSoonAsConverted) {
    Dispatch d;
    d.receive("!VC;2;5.02;1.5;12;65;#");
    const ChannelReading &r = d.state->readings[2];
    EXPECT_FLOAT_EQ(r.Voltage, 5.02f);
    EXPECT_FLOAT_EQ(r.Current, 1.5f);
    EXPECT_EQ(r.NoiseLevel, 12);
    EXPECT_EQ(r.NoiseFrequency, 65);

    // 3.3 is stored, then "x" stops the reply: the current keeps its initial 0, and the frame
    // still counts as executed with no error box.
    d.receive("!VC;0;3.3;x;1;1;#");
    EXPECT_FLOAT_EQ(d.state->readings[0].Voltage, 3.3f);
    EXPECT_FLOAT_EQ(d.state->readings[0].Current, 0.0f);
    EXPECT_EQ(d.lines().last(), "Executed: !VC;0;3.3;x;1;1;#");

    // Neither a channel number of 13 nor a frame cut off after its channel may open an error box.
    d.receive("!VC;13;1;#");
    d.receive("!VC;0#");
    EXPECT_EQ(d.lines().last(), "Executed: !VC;0#");
    EXPECT_TRUE(d.prompts.failures.isEmpty());
}

// A start reply disables the start button of its test and the end reply enables it again. The
// "!AT" pair also has to flip KhxRunning(), which tells the rest of the program that a cross-load
// test is under way.
TEST(ReplyDispatcher, TestStartAndEndSwitchTheButtons) {
    Dispatch d;
    d.receive("!AT;#");
    EXPECT_TRUE(d.state->tests.KhxRunning());
    EXPECT_FALSE(d.controls.enabled[names::bATStart]);
    EXPECT_TRUE(d.controls.enabled[names::bATStop]);
    d.receive("!ATE;#");
    EXPECT_FALSE(d.state->tests.KhxRunning());
    EXPECT_TRUE(d.controls.enabled[names::bATStart]);

    d.receive("!NTS;#");
    EXPECT_FALSE(d.controls.enabled[names::bStartNoise]);
    d.receive("!NTE;#");
    EXPECT_TRUE(d.controls.enabled[names::bStartNoise]);
    EXPECT_FALSE(d.controls.enabled[names::bStopNoise]);

    d.receive("!FAMS;#");
    EXPECT_FALSE(d.controls.enabled[names::bStartPFC]);
    d.receive("!FAE;#");
    EXPECT_TRUE(d.controls.enabled[names::bStartPFC]);

    // No start reply comes first here, so the end reply has to set both buttons by itself.
    d.receive("!STE;#");
    EXPECT_TRUE(d.controls.enabled[names::bSTStart]);
    EXPECT_FALSE(d.controls.enabled[names::bSTStop]);
}

// Channels 1..valid read c + 0.5 V and c A; the rest do not convert.
QByteArray gridFrame(const char *tag, int n, int valid) {
    // With valid = 10, channel 10 sends "10.5;10" and channel 11 sends "x;x".
    return korvane::test::gridFrame(tag, n, [&](int c) {
        return c <= valid ? QByteArray::number(c) + ".5;" + QByteArray::number(c) : QByteArray("x;x");
    });
}

// A point number n lands in cell (n / 200, n % 200), and channels count from 1. So 201 goes to (1,
// 1), 200 to (1, 0) and 11999 to the last cell, (59, 199).
TEST(ReplyDispatcher, CrossLoadPointsFillTheirGridCell) {
    Dispatch d;
    d.receive(gridFrame("!G", 201, 11));
    for (int c = 1; c <= 11; ++c) {
        EXPECT_FLOAT_EQ(d.state->store.khx(c, 1, 1).Voltage, 0.5f + c);
        EXPECT_FLOAT_EQ(d.state->store.khx(c, 1, 1).Current, static_cast<float>(c));
    }
    d.receive(gridFrame("!G", 200, 11));
    EXPECT_FLOAT_EQ(d.state->store.khx(11, 1, 0).Voltage, 11.5f);
    // Point 200 with its two indices swapped would land here; the cell belongs to point 1, which
    // was never sent.
    EXPECT_FLOAT_EQ(d.state->store.khx(11, 0, 1).Voltage, 0.0f);
    // Channel 11 does not convert, yet the ten before it are kept.
    d.receive(gridFrame("!G", 11999, 10));
    EXPECT_FLOAT_EQ(d.state->store.khx(10, 59, 199).Voltage, 10.5f);
    EXPECT_FLOAT_EQ(d.state->store.khx(11, 59, 199).Voltage, 0.0f);
    // Ten characters are just the length of "Executed: "; the frame behind it is too long to be
    // worth repeating.
    EXPECT_EQ(d.lines().last().left(10), "Executed: ");
}

TEST(ReplyDispatcher, NoiseAndSeriesPoints) {
    Dispatch d;
    // Point 200 is cell (1, 0). Its last channel carries 65535, the largest value that is still
    // accepted.
    d.receive("!N;200;1;2;3;4;5;6;7;8;9;10;65535;#");
    EXPECT_EQ(d.state->store.noise(1, 1, 0), 1);
    EXPECT_EQ(d.state->store.noise(11, 1, 0), 65535);
    // A channel value that does not convert ends the reply quietly, keeping the channels before it.
    d.receive("!N;200;7;x;#");
    EXPECT_EQ(d.state->store.noise(1, 1, 0), 7);
    EXPECT_EQ(d.state->store.noise(2, 1, 0), 2);
    EXPECT_EQ(d.lines().last(), "Executed: !N;200;7;x;#");

    // One reply feeds two tables at the same step: power factor and efficiency go to PfcResults,
    // temperature and both fan speeds to FanTempResults.
    d.receive("!FAM;5;95;87;41.5;1200;1300;#");
    EXPECT_EQ(d.state->store.PfcResults[5].PowerFactor, 95);
    EXPECT_EQ(d.state->store.PfcResults[5].Efficiency, 87);
    EXPECT_FLOAT_EQ(d.state->store.FanTempResults[5].Temperature, 41.5f);
    EXPECT_EQ(d.state->store.FanTempResults[5].Fan1Rpm, 1200);
    EXPECT_EQ(d.state->store.FanTempResults[5].Fan2Rpm, 1300);

    // Unlike those of "!S", a step number of "!FAM" that does not convert is guarded.
    d.receive("!FAM;x;95;87;41.5;1200;1300;#");
    EXPECT_EQ(d.lines().last(), "Executed: !FAM;x;95;87;41.5;1200;1300;#");

    // Stops at the efficiency, after the power factor was stored; the temperature behind it is
    // never reached and stays 0.
    d.receive("!FAM;6;95;x;41.5;1200;1300;#");
    EXPECT_EQ(d.state->store.PfcResults[6].PowerFactor, 95);
    EXPECT_FLOAT_EQ(d.state->store.FanTempResults[6].Temperature, 0.0f);

    d.receive("!S;7;5.05;1.25;#");
    EXPECT_FLOAT_EQ(d.state->store.StbResults[7].Voltage, 5.05f);
    // Unlike "!VC" and "!FAM", a voltage is not kept when the current after it fails to convert:
    // 5.05 is valid here, but step 8 stays at 0.
    d.receive("!S;8;5.05;x;#");
    EXPECT_FLOAT_EQ(d.state->store.StbResults[8].Voltage, 0.0f);
    EXPECT_TRUE(d.prompts.failures.isEmpty());
}

// Points run from 0 to 11999 for "!G" and "!N", and steps from 0 to 199 for "!S" and "!FAM". The
// frames use the first number past either end.
TEST(ReplyDispatcher, OutOfRangePointsAreNeverStoredButLogged) {
    Dispatch d;
    for (const char *frame : {"!G;12000;9;9;#", "!G;-1;9;9;#", "!G;65536;9;9;#", "!N;12000;9;#",
                              "!S;200;5;1;#", "!S;-1;5;1;#", "!FAM;200;1;1;1;1;1;#"}) {
        d.receive(frame);
        EXPECT_EQ(d.lines().last(), "Point out of range, not stored: " + QString::fromLatin1(frame));
    }
    // Point 65536 cut to 16 bits would be 0, so cell (0, 0) is where a wrapped number would show
    // up.
    EXPECT_FLOAT_EQ(d.state->store.khx(1, 0, 0).Voltage, 0.0f);
    EXPECT_TRUE(d.prompts.failures.isEmpty());
}

// A number that would be kept wrapped in its unsigned place refuses its whole frame.
class ValuesThatDoNotFit : public ::testing::TestWithParam<const char *> {};

// Stricter than for text that does not convert: there the fields before the bad one are kept, here
// nothing is. "!VC;0;3.3;1.5;70000;1;#" must leave even the valid 3.3 V unstored.
TEST_P(ValuesThatDoNotFit, AreNeitherStoredNorShownButLogged) {
    const char *frame = GetParam();
    Dispatch d;
    d.receive(frame);
    EXPECT_EQ(d.lines().last(), "Value out of range, not stored: " + QString::fromLatin1(frame));
    EXPECT_TRUE(d.controls.texts.isEmpty()) << d.controls.texts.keys().join(", ").toStdString();
    EXPECT_TRUE(d.controls.timers.isEmpty());
    // An untouched store to compare with, kept on the heap because the noise results alone cover
    // 12000 points of 11 channels.
    const auto fresh = std::make_unique<TestResultStore>();
    // Compares whole tables byte by byte, so a value written to a wrong place is noticed as well.
    const auto same = [](const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const TestResultStore &store = d.state->store;
    EXPECT_TRUE(same(store.NoiseResults, fresh->NoiseResults));
    EXPECT_TRUE(same(store.PfcResults, fresh->PfcResults));
    EXPECT_TRUE(same(store.FanTempResults, fresh->FanTempResults));
    for (const ChannelReading &r : d.state->readings)
        EXPECT_EQ(r.Voltage, 0.0f);
    EXPECT_TRUE(d.prompts.failures.isEmpty());
}

// Chosen so that wrapping would give plausible values: 65636 would become 100, a good power-on
// time, and -1 would become 65535. Power factor and efficiency end at 255, so 256 would become 0
// and 300 would become 44.
INSTANTIATE_TEST_SUITE_P(Replies, ValuesThatDoNotFit,
                         ::testing::Values("!FAN;70000;1;#", "!FAN;1;-1;#", "!TN;65636;#", "!TN;-1;#",
                                           "!TF;65536;#", "!VC;0;3.3;1.5;70000;1;#", "!VC;0;3.3;1.5;1;-5;#",
                                           "!N;200;1;2;3;4;5;6;7;8;9;10;70000;#", "!N;200;-1;#",
                                           "!FAM;5;300;87;41.5;1200;1300;#", "!FAM;5;95;256;41.5;1;1;#",
                                           "!FAM;5;95;87;41.5;1200;65536;#"));

struct FailureCase {
    const char *chunk;
    const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.chunk;
}

class UnguardedFailures : public ::testing::TestWithParam<FailureCase> {};

// These replies convert some numbers without a guard, so bad text throws the reply out with an
// error box instead of ending it quietly.
TEST_P(UnguardedFailures, EndOnlyTheirFrameAndShowOneErrorBox) {
    const FailureCase &c = GetParam();
    Dispatch d;
    // Behind the bad frame come a label reply, a cross-load point and the start of a frame without
    // its '#', to show that all three are still dealt with.
    d.receive(QByteArray(c.chunk) + "!ERR;5;#!G;0;1.5;2;#!ERR;");
    ASSERT_EQ(d.prompts.failures.size(), 1);
    EXPECT_EQ(d.prompts.failures.first().toStdString(), c.message);
    // The failed reply showed nothing and is logged with its reason; the rest of the chunk is handled.
    EXPECT_FALSE(d.lines().contains("Executed: " + QString::fromLatin1(c.chunk)));
    EXPECT_TRUE(d.lines().contains("Not executed: " + QString::fromLatin1(c.chunk) + " (" + c.message + ")"));
    EXPECT_EQ(d.text(names::standErrorLabel), "Error #5");
    EXPECT_FLOAT_EQ(d.state->store.khx(1, 0, 0).Voltage, 1.5f);
    EXPECT_EQ(d.state->link.RxPending, "!ERR;");
    // Completes the waiting "!ERR;" to "!ERR;0;#".
    d.receive("0;#");
    EXPECT_EQ(d.text(names::standErrorLabel), "No errors");
}

// A number has to be closed by ';', so the last speed in "!FAN;1200;1300#" reads as empty.
// 9999999999 is too large to convert at all and opens a box, whereas 70000 converts and is only
// logged as out of range.
INSTANTIATE_TEST_SUITE_P(
    Replies, UnguardedFailures,
    ::testing::Values(FailureCase{"!N;x;1;2;#", "'x' is not a valid integer value"},
                      FailureCase{"!FAN;1200;1300#", "'' is not a valid integer value"},
                      FailureCase{"!FAN;;1300;#", "'' is not a valid integer value"},
                      FailureCase{"!FAN;;1;#", "'' is not a valid integer value"},
                      FailureCase{"!TN;9999999999;#", "'9999999999' is not a valid integer value"},
                      FailureCase{"!TF;;#", "'' is not a valid integer value"},
                      FailureCase{"!MT;1;2;x;4;#", "'x' is not a valid floating point value"},
                      FailureCase{"!G;;1;1;#", "'' is not a valid integer value"},
                      FailureCase{"!S;a;1;1;#", "'a' is not a valid integer value"}),
    korvane::test::RowName());

TEST(ReplyDispatcher, RepeatedBadFramesOpenOneBoxAndAreCountedMeanwhile) {
    Dispatch d;
    // Two in one chunk: one box after the chunk, the second failure counted.
    d.receive("!FAN;;1;#!S;1;5;1;#!FAN;;2;#");
    EXPECT_EQ(d.prompts.failures.size(), 1);
    EXPECT_FLOAT_EQ(d.state->store.StbResults[1].Voltage, 5.0f);
    EXPECT_EQ(d.text("StatusPanel2"), "More errors: 1");
    EXPECT_EQ(d.lines().filter("Not executed: ").size(), 2);

    // More arrive while a box is open (events run under a modal box): logged and counted only.
    int nested = 0;
    // Runs while the error box is up and feeds in more frames, as the event loop would under a
    // modal box.
    d.prompts.whileFailureShown = [&] {
        // Only the first box sends frames; if they opened a box of their own, this stops the
        // callback from calling itself without end.
        if (nested++ > 0) return;
        for (int i = 0; i < 3; ++i)
            d.receive("!TN;;#!ERR;7;#");
        // Three, not four: only the "!TN;;#" frames fail, and the 1 counted earlier was cleared
        // when this box opened.
        EXPECT_EQ(d.text("StatusPanel2"), "More errors: 3");
    };
    d.receive("!TF;x;#");
    EXPECT_EQ(d.prompts.failures.size(), 2);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(d.text(names::standErrorLabel), "Error #7");
    EXPECT_EQ(d.lines().filter("Not executed: !TN;;# ").size(), 3);
    EXPECT_FALSE(d.state->link.FailureBoxOpen);

    // Once the box is closed the next failure opens a box again and the count starts afresh.
    d.prompts.whileFailureShown = nullptr;
    d.receive("!TN;;#");
    EXPECT_EQ(d.prompts.failures.size(), 3);
    EXPECT_EQ(d.text("StatusPanel2"), "");
}

// The first two temperatures convert and the third does not. Label 1 stays empty because nothing
// is shown until the numbers have been converted.
TEST(ReplyDispatcher, FailedTemperaturesShowNothing) {
    Dispatch d;
    d.receive("!MT;1;2;x;4;#");
    EXPECT_EQ(d.text(names::temperatureLabel(1)), "");
}

TEST(ReplyDispatcher, UnrecognisedFrames) {
    Dispatch d;
    // Tags must match whole and in case: "!ATX" is not taken for "!AT", nor "!g" for "!G".
    for (const char *frame : {"!GV;#", "!ATX;#", "!g;1;#"}) {
        d.receive(frame);
        EXPECT_EQ(d.lines().last(), "Unknown command: " + QString::fromLatin1(frame));
    }
    // Text after a frame starts the next one, which then has no tag.
    d.receive("!A;#xx!B;#");
    EXPECT_EQ(d.lines().last(), "Unknown command: xx!B;#");
}

// Events are processed once per frame, not once per chunk, so a long chunk cannot freeze the
// window. The chunk itself is logged once, ahead of the results of its three frames.
TEST(ReplyDispatcher, EveryFrameLetsTheWindowProcessEvents) {
    Dispatch d;
    d.receive("!ERR;0;#!ERR;1;#!AT;#");
    EXPECT_EQ(d.controls.processEventsCalls, 3);
    EXPECT_EQ(d.lines(), (QStringList{"Received: !ERR;0;#!ERR;1;#!AT;#", "Executed: !ERR;0;#",
                                      "Executed: !ERR;1;#", "Executed: !AT;#"}));
}

TEST(ReplyDispatcher, MalformedFloodNeverCrashes) {
    Dispatch d;
    QByteArray flood;
    for (int i = 0; i < 200000; ++i)
        flood += static_cast<char>("!#;GVCNSFAMTREP0123456789.-x\0"[i % 30]);
    // The pattern holds one '#' in every 30 bytes, so this makes thousands of broken frames, zero
    // bytes included.
    d.receive(flood);
    // Ten MiB without a single '#', so no frame can end in it.
    d.receive(QByteArray(10 * 1024 * 1024, 'z'));
    // Is recognised only if the unfinished text before it has been dropped; behind leftover bytes
    // it would have no tag, like "xx!B;#" above.
    d.receive("!ERR;0;#");
    EXPECT_EQ(d.text(names::standErrorLabel), "No errors");
}

} // namespace
