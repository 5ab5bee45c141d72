// The individuals chart's limits from the moving range and the four run rules: for each rule a
// series that trips it and one that just does not, against stated limits.
#include "analytics/RunRules.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace korvane {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleSignal. A failed comparison then shows the rule's text and its first and last index.
void PrintTo(const RuleSignal &s, std::ostream *os) {
    *os << ruleText(s.rule).toStdString() << " [" << s.first << ", " << s.last << "]";
}
} // namespace korvane

using namespace korvane;

namespace {

TEST(IndividualsLimits, FromTheMovingRangeNotTheOverallSpread) {
    // A moving range needs two neighbouring values, so an empty series and a single value give no
    // limits. The dereferences below rely on their series being longer.
    EXPECT_FALSE(individualsLimits({}));
    EXPECT_FALSE(individualsLimits({1.0}));
    // The four neighbour differences are all 1, so the mean moving range is 1. Sigma is 1 / 1.128,
    // about 0.887, and three of them give the 2.66 checked below.
    const auto l = *individualsLimits({1, 2, 3, 4, 5});
    EXPECT_DOUBLE_EQ(l.centre, 3.0);
    EXPECT_DOUBLE_EQ(l.meanMovingRange, 1.0);
    EXPECT_NEAR(l.upper, 3.0 + 2.66, 0.001);
    EXPECT_NEAR(l.lower, 3.0 - 2.66, 0.001);
    // A steady drift: neighbours differ little, so the limits stay narrow and the drift shows,
    // where the whole period's σ (about 0.035 V here) would put every point inside ±3σ.
    std::vector<double> drift;
    // The steps alternate between 0.008 and 0.004, a mean moving range of about 0.0061 and a sigma
    // of about 0.0054. The limits lie only about 0.016 from the mean of 12.057, while the first
    // value, 11.999, is 0.058 away.
    for (int i = 0; i < 20; ++i)
        drift.push_back(12.0 + 0.006 * i + (i % 2 ? 0.001 : -0.001));
    const auto d = *individualsLimits(drift);
    EXPECT_LT(d.sigma, 0.01);
    const auto found = runRuleSignals(drift, d);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                            [](const RuleSignal &s) { return s.rule == RunRule::BeyondLimits; }));
    // With no movement both limits fall on the centre, and points lying exactly there must not
    // count as beyond them.
    const auto flat = *individualsLimits({5, 5, 5});
    EXPECT_DOUBLE_EQ(flat.sigma, 0.0);
    EXPECT_TRUE(runRuleSignals({5, 5, 5}, flat).empty());
}

struct RuleCase {
    const char *name;
    std::vector<double> values;
    // Zero-based indices with both ends included, in the order the signals are returned, since the
    // vectors are compared element by element.
    std::vector<RuleSignal> expected;
};

// Centre 0, σ 1: control limits ±3, 2σ lines ±2.
const IndividualsLimits unitLimits{0, 1.128, 1, 3, -3};

class RunRuleTest : public ::testing::TestWithParam<RuleCase> {};

// The limits are fixed, not computed from each case's values, so a value in the table reads
// directly as its distance from the centre in sigmas.
TEST_P(RunRuleTest, SignalsExactlyTheRunsThatTripARule) {
    EXPECT_EQ(runRuleSignals(GetParam().values, unitLimits), GetParam().expected);
}

constexpr auto beyond = RunRule::BeyondLimits;
constexpr auto nine = RunRule::NineOnOneSide;
constexpr auto six = RunRule::SixTrending;
constexpr auto twoOfThree = RunRule::TwoOfThreeBeyond2Sigma;

// A long run stays one signal: ten points above the centre give 5 to 14, not two overlapping
// nines. A value on the centre or equal to its neighbour ends a run, and a two-of-three span
// starts and ends on points beyond 2σ.
INSTANTIATE_TEST_SUITE_P(
    Rules, RunRuleTest,
    ::testing::Values(
        RuleCase{"BeyondUpperAndLower", {0, 3.01, 0, -3.5, 0}, {{beyond, 1, 1}, {beyond, 3, 3}}},
        RuleCase{"OnTheLimitIsInside", {0, 3, 0, -3, 0}, {}},
        RuleCase{"NineAboveIsOneSignal",
                 {-1, 0.5, -0.5, 0.5, -0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, -1},
                 {{nine, 5, 14}}},
        RuleCase{
            "EightBelowThenTheCentreBreaksIt", {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, 0, -0.5}, {}},
        RuleCase{"SixRising", {0.1, -0.4, -0.3, -0.2, -0.1, 0.2, 0.3, 0.1}, {{six, 1, 6}}},
        RuleCase{"SixFalling", {0.5, 0.4, 0.3, -0.2, -0.3, -0.4, 1}, {{six, 0, 5}}},
        RuleCase{"FiveRisingThenAnEqualValue", {-0.4, -0.3, -0.2, -0.1, 0.2, 0.2, -0.1}, {}},
        RuleCase{"TwoOfThreeAbove2Sigma", {0, 2.1, 0.5, 2.5, 0}, {{twoOfThree, 1, 3}}},
        RuleCase{"TwoOfThreeBelowOverlapping", {-2.1, -2.2, -2.3, 0, 0, 0}, {{twoOfThree, 0, 2}}},
        RuleCase{"TwoBeyond2SigmaButFourApart", {2.1, 0, 0, 2.1, 0}, {}},
        RuleCase{"TwoBeyond2SigmaOnOppositeSides", {2.1, 0, -2.1, 0}, {}},
        RuleCase{"EveryRuleAtOnceInRuleOrder",
                 {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 2.5, 3.5, 0},
                 {{beyond, 9, 9}, {nine, 0, 9}, {six, 0, 9}, {twoOfThree, 8, 9}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RunRuleMarks, EveryPointOfASignalIsMarked) {
    // The gap between the two signals shows that only points inside a span are marked, with both
    // its ends included.
    const std::vector<RuleSignal> found{{nine, 5, 14}, {beyond, 20, 20}};
    EXPECT_FALSE(isFlagged(found, 4));
    EXPECT_TRUE(isFlagged(found, 5));
    EXPECT_TRUE(isFlagged(found, 14));
    EXPECT_FALSE(isFlagged(found, 15));
    EXPECT_TRUE(isFlagged(found, 20));
}

} // namespace

namespace {

// For the chart's list: touching spans of one rule join, a gap or another rule keeps them apart.
TEST(RunRuleSpans, TouchingSignalsOfOneRuleJoin) {
    using R = RunRule;
    // Spans touch when the next starts at most one index after the last ends: 0 and 1 join, 0 and
    // 2 do not.
    const struct {
        const char *why;
        std::vector<RuleSignal> found, joined;
    } cases[] = {
        {"neighbours beyond the limits",
         {{R::BeyondLimits, 0, 0}, {R::BeyondLimits, 1, 1}, {R::BeyondLimits, 2, 2}},
         {{R::BeyondLimits, 0, 2}}},
        {"a gap of one point",
         {{R::BeyondLimits, 0, 0}, {R::BeyondLimits, 2, 2}},
         {{R::BeyondLimits, 0, 0}, {R::BeyondLimits, 2, 2}}},
        {"overlapping runs",
         {{R::TwoOfThreeBeyond2Sigma, 3, 5}, {R::TwoOfThreeBeyond2Sigma, 5, 7}},
         {{R::TwoOfThreeBeyond2Sigma, 3, 7}}},
        {"two rules on the same points",
         {{R::BeyondLimits, 4, 4}, {R::NineOnOneSide, 0, 8}},
         {{R::BeyondLimits, 4, 4}, {R::NineOnOneSide, 0, 8}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(joinedSpans(c.found), c.joined) << c.why;
}

} // namespace
