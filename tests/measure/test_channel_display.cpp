/*
 * Checks the path from measured values to the texts on the screen. The first suites call the
 * calculations directly: formatting one reading, judging it against its limits, and adding the
 * channels up into power and efficiency. The ChannelDisplay tests then put readings and limits
 * into the program's state, call the display operations and look up by name what was written to
 * the recorded controls. Channels are numbered from 1 while the arrays count from 0, so channel 3
 * uses index 2.
 */
#include "core/ControlNames.h"
#include "core/Numbers.h"
#include "measure/ChannelTexts.h"
#include "operations/measure/ChannelDisplay.h"
#include "settings/Settings.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct ReadoutCase {
    // Filled as voltage, current, noise level, noise frequency, while the expected texts below
    // start with the current.
    ChannelReading reading;
    const char *current, *voltage, *power, *noiseLevel, *noiseFrequency;
};

void PrintTo(const ReadoutCase &c, std::ostream *os) {
    *os << c.voltage << " " << c.current;
}

class ReadoutTexts : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(ReadoutTexts, ShowNumbersWithUnits) {
    const ReadoutCase c = GetParam();
    const ChannelReadoutTexts t = channelReadoutTexts(c.reading);
    EXPECT_EQ(t.current.toStdString(), c.current);
    EXPECT_EQ(t.voltage.toStdString(), c.voltage);
    EXPECT_EQ(t.power.toStdString(), c.power);
    EXPECT_EQ(t.noiseLevel.toStdString(), c.noiseLevel);
    EXPECT_EQ(t.noiseFrequency.toStdString(), c.noiseFrequency);
}

// Power is voltage times current: 3.3 * 12.5 gives 41.25. In the last row 11.95f is a little below
// 11.95, so half of it is just under 5.975 and shows as -5.97. An empty reading shows zeros with
// the usual digits, and a negative current keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Readings, ReadoutTexts,
    ::testing::Values(ReadoutCase{{3.3f, 12.5f, 35, 65}, "12.50 A", "3.300 V", "41.25 W", "35 mV", "65 kHz"},
                      ReadoutCase{{}, "0.00 A", "0.000 V", "0.00 W", "0 mV", "0 kHz"},
                      ReadoutCase{
                          {11.95f, -0.5f, 65535, 0}, "-0.50 A", "11.950 V", "-5.97 W", "65535 mV", "0 kHz"}),
    korvane::test::RowName());

struct VerdictCase {
    const char *why;
    uint16_t noise;
    float voltage, current;
    bool pass;
};

void PrintTo(const VerdictCase &c, std::ostream *os) {
    *os << c.why;
}

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, FollowsLimits) {
    // The limits are Vmin, Vmax, Imax and Nmax. A value equal to its limit passes, and the current
    // has no lower limit, so -3 A passes. Each failing row breaks one limit alone.
    const ChannelThreshold limits{11.4f, 12.6f, 20.0f, 120};
    const VerdictCase c = GetParam();
    EXPECT_EQ(channelPasses(limits, c.noise, c.voltage, c.current), c.pass) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Limits, Verdict,
                         ::testing::Values(VerdictCase{"inside", 50, 12.0f, 10.0f, true},
                                           VerdictCase{"voltage equal to Vmin", 50, 11.4f, 10.0f, true},
                                           VerdictCase{"voltage equal to Vmax", 50, 12.6f, 10.0f, true},
                                           VerdictCase{"current equal to Imax", 50, 12.0f, 20.0f, true},
                                           VerdictCase{"noise equal to Nmax", 120, 12.0f, 10.0f, true},
                                           VerdictCase{"negative current", 50, 12.0f, -3.0f, true},
                                           VerdictCase{"below Vmin", 50, 11.39f, 10.0f, false},
                                           VerdictCase{"above Vmax", 50, 12.61f, 10.0f, false},
                                           VerdictCase{"above Imax", 50, 12.0f, 20.01f, false},
                                           VerdictCase{"above Nmax", 121, 12.0f, 10.0f, false}),
                         korvane::test::RowName());

struct DefaultLimitCase {
    int channel;
    const char *vmin, *vmax; // as the settings dialog's "Default" shows them
};

class DefaultLimits : public ::testing::TestWithParam<DefaultLimitCase> {};

// A reading of exactly the limit the operator sees passes; one digit beyond it fails.
TEST_P(DefaultLimits, PassReadingsEqualToTheShownLimit) {
    const DefaultLimitCase c = GetParam();
    const ChannelThreshold limits = defaultThreshold(c.channel);
    // The shown text is converted to float and must equal the limit exactly. A limit one rounding
    // step off, say computed from 3.3 times 0.95, could fail a reading of 3.135 that looks equal
    // to it.
    const float vmin = toFloat(QByteArrayView(c.vmin)), vmax = toFloat(QByteArrayView(c.vmax));
    EXPECT_EQ(limits.Vmin, vmin);
    EXPECT_EQ(limits.Vmax, vmax);
    EXPECT_TRUE(channelPasses(limits, 0, vmin, 0));
    EXPECT_TRUE(channelPasses(limits, 0, vmax, 0));
    // 0.001 V is one step of the last digit the voltage readout shows.
    EXPECT_FALSE(channelPasses(limits, 0, vmax + 0.001f, 0));
    EXPECT_FALSE(channelPasses(limits, 0, vmin - 0.001f, 0));
}

// The limits lie 5 % either side of the nominal voltage: 3.3 V gives 3.135 to 3.465, 5 V gives
// 4.75 to 5.25 and 12 V gives 11.4 to 12.6.
INSTANTIATE_TEST_SUITE_P(Channels, DefaultLimits,
                         ::testing::Values(DefaultLimitCase{1, "3.135", "3.465"},
                                           DefaultLimitCase{2, "4.75", "5.25"},
                                           DefaultLimitCase{3, "4.75", "5.25"},
                                           DefaultLimitCase{4, "11.4", "12.6"},
                                           DefaultLimitCase{11, "11.4", "12.6"}));

struct SummaryCase {
    const char *why;
    // Pairs of a channel number, from 1, and its reading; channels not listed stay at zero.
    std::vector<std::pair<int, ChannelReading>> readings;
    QByteArray ac;
    std::array<const char *, 4> texts;
};

void PrintTo(const SummaryCase &c, std::ostream *os) {
    *os << c.why;
}

class Summary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(Summary, CeilsPowersAndComputesEfficiency) {
    const SummaryCase c = GetParam();
    ChannelReadings readings{};
    for (const auto &[n, r] : c.readings)
        readings[static_cast<size_t>(n - 1)] = r;
    const auto texts = powerSummaryTexts(computePowerSummary(readings, c.ac));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(texts[i].toStdString(), c.texts[i]) << c.why;
}

// Powers are rounded up to whole watts, but the efficiency uses the total before rounding. In the
// second row 5 * 2.002 is 10.01, shown as 11, and with 120 the total of 130.01 shows as 131;
// 130.01 / 150 gives 86.67 %, where 131 / 150 would give 87.33 %. A mains power that is empty, 0
// or not a number gives 0.00 %.
INSTANTIATE_TEST_SUITE_P(Output, Summary,
                         ::testing::Values(SummaryCase{"first reading of +3.3V, no AC yet",
                                                       {{1, {3.3f, 2.0f, 0, 0}}},
                                                       "",
                                                       {"Low voltage power: 7 W", "High voltage power: 0 W",
                                                        "Total power: 7 W", "Efficiency: 0.00 %"}},
                                           SummaryCase{
                                               "+5Vstb counts as low voltage, +12V8 as high",
                                               {{3, {5.0f, 2.002f, 0, 0}}, {11, {12.0f, 10.0f, 0, 0}}},
                                               "150",
                                               {"Low voltage power: 11 W", "High voltage power: 120 W",
                                                "Total power: 131 W", "Efficiency: 86.67 %"}},
                                           SummaryCase{"AC power of 0",
                                                       {{4, {12.0f, 1.0f, 0, 0}}},
                                                       "0",
                                                       {"Low voltage power: 0 W", "High voltage power: 12 W",
                                                        "Total power: 12 W", "Efficiency: 0.00 %"}},
                                           SummaryCase{"AC power not a number",
                                                       {{4, {12.0f, 1.0f, 0, 0}}},
                                                       "2x7",
                                                       {"Low voltage power: 0 W", "High voltage power: 12 W",
                                                        "Total power: 12 W", "Efficiency: 0.00 %"}},
                                           SummaryCase{"AC power as decimal",
                                                       {{4, {12.0f, 10.0f, 0, 0}}},
                                                       "207.5",
                                                       {"Low voltage power: 0 W", "High voltage power: 120 W",
                                                        "Total power: 120 W", "Efficiency: 57.83 %"}}),
                         korvane::test::RowName());

TEST(EstimatedPower, UsesNominalVoltage) {
    EXPECT_EQ(estimatedPowerText(4, 8).toStdString(), "96.00 W");
    EXPECT_EQ(estimatedPowerText(1, 8).toStdString(), "26.40 W");
    EXPECT_EQ(estimatedPowerText(2, 10).toStdString(), "50.00 W");
    EXPECT_EQ(estimatedPowerText(11, 0).toStdString(), "0.00 W");
}

class ChannelDisplay : public ::testing::Test {
protected:
    test::ProgramHarness h;
    // Refers into h, so it must be declared after it.
    test::RecordingControls &c = h.controls;
};

TEST_F(ChannelDisplay, WritesReadoutsVerdictAndSummary) {
    h.state->settings.thresholds[2] = {4.75f, 5.25f, 3.0f, 50};
    // 5.02 * 1.5 is 7.53 W, which the summary rounds up to 8 W. The noise of 12 mV is within the
    // limit of 50.
    h.state->readings[2] = {5.02f, 1.5f, 12, 65};
    UpdateChannelDisplay(h.program, 3);
    EXPECT_EQ(c.text(names::voltageLabel(3)), "5.020 V");
    EXPECT_EQ(c.text(names::currentLabel(3)), "1.50 A");
    EXPECT_EQ(c.text(names::powerLabel(3)), "7.53 W");
    EXPECT_EQ(c.text(names::noiseLevelLabel(3)), "12 mV");
    EXPECT_EQ(c.text(names::noiseFrequencyLabel(3)), "65 kHz");
    EXPECT_EQ(c.text(names::verdictLabel(3)), "PASS");
    EXPECT_EQ(c.fontColours.value(names::verdictLabel(3)), colourFromRgb(0, 128, 0));
    EXPECT_EQ(c.text(names::outputPowerLabel(1)), "Low voltage power: 8 W");
    EXPECT_EQ(c.text(names::outputPowerLabel(4)), "Efficiency: 0.00 %");

    // One above the limit of 50, so the verdict must turn, in text and in colour.
    h.state->readings[2].NoiseLevel = 51;
    UpdateChannelDisplay(h.program, 3);
    EXPECT_EQ(c.text(names::verdictLabel(3)), "FAIL");
    EXPECT_EQ(c.fontColours.value(names::verdictLabel(3)), colourFromRgb(255, 0, 0));
}

// The numbers just below and just above the table, which holds channels 1 to 11. Nothing is
// written at all, not even the summary.
TEST_F(ChannelDisplay, IgnoresChannelsOutsideTheTable) {
    UpdateChannelDisplay(h.program, 0);
    UpdateChannelDisplay(h.program, 12);
    ShowEstimatedPower(h.program, 0);
    EXPECT_TRUE(c.texts.isEmpty());
}

TEST_F(ChannelDisplay, MarkAllChannelsFailWritesEveryVerdict) {
    // Takes the controls and no program state, so the verdicts do not depend on any reading.
    MarkAllChannelsFail(c);
    for (int n = 1; n <= ChannelCount; ++n) {
        EXPECT_EQ(c.text(names::verdictLabel(n)), "FAIL");
        EXPECT_EQ(c.fontColours.value(names::verdictLabel(n)), Red);
    }
}

TEST_F(ChannelDisplay, EstimatedPowerIgnoresMeasuredVoltage) {
    h.state->loads[1] = 10;
    // With the measured 4.2 V the result would be 42.00 W; the nominal 5 V gives 50.00 W.
    h.state->readings[1].Voltage = 4.2f;
    ShowEstimatedPower(h.program, 2);
    EXPECT_EQ(c.text(names::estimatedPowerLabel(2)), "50.00 W");
}

} // namespace
