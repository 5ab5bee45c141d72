// The floor's arithmetic: yield shares, the failure Pareto, capability from the sums the
// database keeps, histogram bins, date ranges and the escaping every page relies on.
#include "analytics/AttemptLedger.h"
#include "analytics/Capability.h"
#include "analytics/DateRange.h"
#include "analytics/FloorPages.h"
#include "analytics/Histogram.h"
#include "analytics/Markup.h"
#include "analytics/Pareto.h"
#include "analytics/SvgCharts.h"
#include "analytics/Yield.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace korvane;

namespace {

// One attempt as a table row below writes it. The plan comes last and has a default, so a row for
// the stand's own settings can stop at its time stamp.
struct LedgerAttempt {
    const char *serial, *model, *stand, *verdict, *recordedAt;
    const char *plan = ""; // "name/revision", fingerprint "fp-revision"; "" for the stand's own settings
};

// Splits at the first slash: "PX/A" becomes name "PX", revision "A" and fingerprint "fp-A". "PX/B"
// and "PY/B" therefore share the fingerprint "fp-B" and differ by name alone.
PlanMark planOf(const char *text) {
    const QString plan = QString::fromUtf8(text);
    // An empty text has to leave before the fingerprint is built. Otherwise the mark would carry
    // "fp-" and an attempt under the stand's own settings would no longer have an empty mark.
    if (plan.isEmpty()) return {};
    const QString revision = plan.section(QLatin1Char('/'), 1);
    return {plan.section(QLatin1Char('/'), 0, 0), revision, QStringLiteral("fp-") + revision};
}

// A floor's history, the days asked for and the rows that must come out. Rows a case does not list
// are not compared one by one; they count only in the sums at the end of the test.
struct LedgerCase {
    const char *name;
    std::vector<LedgerAttempt> attempts; // in key order
    // Both days are inside the range, so a case about a single day names it twice.
    QDate first, last;
    // "total", or a group and its key ("stand:A", "day:2026-05-05", "model:M", "plan:…"): key,
    // units, attempts, retests, first pass, final pass, INCOMPLETE
    std::vector<std::pair<const char *, YieldCounts>> expected;
    // The default filters nothing. The two filtered cases fill the fourth and fifth members, plan
    // name and revision; an empty revision takes all of that plan's revisions. The filter does not
    // change which attempt was a unit's first: filtered to PX/B, a unit first judged by PX/A
    // leaves one retest and no unit.
    FloorFilter filter = {};
};

struct LedgerTest : ::testing::TestWithParam<LedgerCase> {};

// Fills a ledger, asks once for the yields, then checks the answer twice: the rows the case names
// against its figures, and the sum of the rows of each grouping against the total.
TEST_P(LedgerTest, UnitsBelongWhereTheirFirstAttemptWas) {
    const LedgerCase &c = GetParam();
    AttemptLedger ledger;
    // Keys count up from 1 in the order the case lists its attempts, so a case that lists a later
    // time first gives the later attempt the lower key.
    qint64 id = 0;
    for (const LedgerAttempt &a : c.attempts)
        ledger.add({++id, QString::fromUtf8(a.serial), QString::fromUtf8(a.model), QString::fromUtf8(a.stand),
                    QString::fromUtf8(a.verdict), QString::fromUtf8(a.recordedAt), QStringLiteral("op"),
                    planOf(a.plan)});
    const YieldSummary s = ledger.yields({c.first, c.last, QStringLiteral("range")}, c.filter);
    // Plan rows wrap their counts together with the plan, so the counts are copied into a plain
    // list that the lookup and the sums can treat like the others. The list lives outside the loop
    // because the loop refers to it without copying.
    std::vector<YieldCounts> plans;
    for (const PlanYield &p : s.plans)
        plans.push_back(p.counts);
    for (const auto &[where, want] : c.expected) {
        // Only the word before the first colon picks the grouping. What follows the colon is for
        // the reader and the failure message; the row itself is found by the key inside the
        // expected counts.
        const QString group = QString::fromUtf8(where).section(QLatin1Char(':'), 0, 0);
        // A word other than stand, day or plan ends at the models. That includes "total", for
        // which the rows chosen here are not looked at.
        const std::vector<YieldCounts> &rows = group == QLatin1String("stand")  ? s.stands
                                               : group == QLatin1String("day")  ? s.days
                                               : group == QLatin1String("plan") ? plans
                                                                                : s.models;
        YieldCounts got = s.total;
        if (group != QLatin1String("total")) {
            // Keys are compared as shown text, so a plan is looked up by its whole label, such as
            // "PX, revision A, fingerprint fp-A".
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const YieldCounts &y) { return y.key == want.key; });
            // Must stop the test here: the next line reads through the iterator, which at the end
            // of the list points to no row.
            ASSERT_NE(row, rows.end()) << where;
            got = *row;
        } else {
            // The total's own label is not under test. Taking over the expected one leaves the
            // comparison to the counts.
            got.key = want.key;
        }
        EXPECT_EQ(got, want) << where;
    }
    // However the floor is cut, the parts add up to it.
    for (const std::vector<YieldCounts> *rows : {&s.models, &s.stands, &s.days, &std::as_const(plans)}) {
        // Starts with the total's key and zero counts, so the comparison after the loop turns on
        // the counts alone.
        YieldCounts sum{s.total.key};
        // Each attempt has to land in one row of a grouping, neither lost nor doubled. With a unit
        // that failed at SA and passed at SB, the stands give {1, 1, 0, 0, 1, 0} and {0, 1, 1, 0,
        // 0, 0}, which add up to the total {1, 2, 1, 0, 1, 0}.
        for (const YieldCounts &y : *rows)
            sum += y;
        EXPECT_EQ(sum, s.total);
    }
}

// Two neighbouring days, so that a failure on one and a pass on the next shows which day a unit is
// counted on.
const QDate May5(2026, 5, 5), May6(2026, 5, 6);

// Figures read units, attempts, retests, first pass, final pass, INCOMPLETE. In
// both_days_first_pass_half, A fails and B passes on 5 May and A passes on 6 May: 2 units, 3
// attempts, 1 retest, 1 first pass, 2 final passes. A's later pass is credited to 5 May, where its
// first attempt was, so 6 May shows one retest and no unit. The names become test names, so each
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Floor, LedgerTest,
    ::testing::Values(
        // Failed yesterday, passed today: today's pass is a retest, never a first pass.
        LedgerCase{"retest_today_of_yesterdays_failure",
                   {{"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.000Z"},
                    {"B", "M", "S1", "PASS", "2026-05-05T10:00:00.000Z"},
                    {"A", "M", "S1", "PASS", "2026-05-06T09:00:00.000Z"}},
                   May6,
                   May6,
                   {{"total", {"range", 0, 1, 1, 0, 0, 0}}, {"stand:S1", {"S1", 0, 1, 1, 0, 0, 0}}}},
        LedgerCase{"both_days_first_pass_half",
                   {{"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.000Z"},
                    {"B", "M", "S1", "PASS", "2026-05-05T10:00:00.000Z"},
                    {"A", "M", "S1", "PASS", "2026-05-06T09:00:00.000Z"}},
                   May5,
                   May6,
                   {{"total", {"range", 2, 3, 1, 1, 2, 0}},
                    {"day:2026-05-05", {"2026-05-05", 2, 2, 0, 1, 2, 0}},
                    {"day:2026-05-06", {"2026-05-06", 0, 1, 1, 0, 0, 0}}}},
        LedgerCase{"incomplete_then_pass_is_a_final_pass_only",
                   {{"A", "M", "S1", "INCOMPLETE", "2026-05-05T09:00:00.000Z"},
                    {"A", "M", "S1", "PASS", "2026-05-05T09:30:00.000Z"}},
                   May5,
                   May5,
                   {{"total", {"range", 1, 2, 1, 0, 1, 1}}}},
        LedgerCase{"only_incomplete_is_tested_not_passed",
                   {{"A", "M", "S1", "INCOMPLETE", "2026-05-05T09:00:00.000Z"},
                    {"A", "M", "S1", "INCOMPLETE", "2026-05-05T09:30:00.000Z"}},
                   May5,
                   May5,
                   {{"total", {"range", 1, 2, 1, 0, 0, 2}}}},
        // The unit is stand A's; B made a retest.
        LedgerCase{"failed_at_one_stand_passed_at_another",
                   {{"A", "M", "SA", "FAIL", "2026-05-05T09:00:00.000Z"},
                    {"A", "M", "SB", "PASS", "2026-05-05T11:00:00.000Z"}},
                   May5,
                   May5,
                   {{"stand:SA", {"SA", 1, 1, 0, 0, 1, 0}}, {"stand:SB", {"SB", 0, 1, 1, 0, 0, 0}}}},
        // Text order would put "…00.500Z" before "…00Z"; time order puts the PASS first.
        LedgerCase{"time_stamps_of_other_precisions",
                   {{"A", "M", "S1", "PASS", "2026-05-05T09:00:00Z"},
                    {"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.500Z"},
                    {"B", "M", "S1", "PASS", "2026-05-05T10:00:00Z"}},
                   May5,
                   May5,
                   {{"total", {"range", 2, 3, 1, 2, 1, 0}}}},
        // 01:00 at +02:00 is 23:00 UTC the day before.
        LedgerCase{"zone_offset_decides_the_utc_day",
                   {{"A", "M", "S1", "PASS", "2026-05-06T01:00:00.000+02:00"}},
                   May5,
                   May6,
                   {{"day:2026-05-05", {"2026-05-05", 1, 1, 0, 1, 1, 0}}}},
        // Recorded out of time order: the key does not decide which attempt was first.
        LedgerCase{"late_insert_of_an_earlier_attempt",
                   {{"A", "M", "S2", "PASS", "2026-05-05T12:00:00.000Z"},
                    {"A", "M", "S1", "FAIL", "2026-05-05T08:00:00.000Z"}},
                   May5,
                   May5,
                   {{"stand:S1", {"S1", 1, 1, 0, 0, 1, 0}}, {"stand:S2", {"S2", 0, 1, 1, 0, 0, 0}}}},
        LedgerCase{"same_serial_of_two_models_is_two_units",
                   {{"A", "M1", "S1", "FAIL", "2026-05-05T09:00:00.000Z"},
                    {"A", "M2", "S1", "PASS", "2026-05-05T10:00:00.000Z"}},
                   May5,
                   May5,
                   {{"total", {"range", 2, 2, 0, 1, 1, 0}}, {"model:M2", {"M2", 1, 1, 0, 1, 1, 0}}}},
        // The unit is revision A's, whose plan judged its first attempt; B judged a retest. Two
        // files both called "B" are two revisions.
        LedgerCase{"retest_under_a_new_revision",
                   {{"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.000Z", "PX/A"},
                    {"A", "M", "S1", "PASS", "2026-05-05T10:00:00.000Z", "PX/B"},
                    {"B", "M", "S1", "PASS", "2026-05-05T11:00:00.000Z"}},
                   May5,
                   May5,
                   {{"plan:PX, revision A, fingerprint fp-A",
                     {"PX, revision A, fingerprint fp-A", 1, 1, 0, 0, 1, 0}},
                    {"plan:PX, revision B, fingerprint fp-B",
                     {"PX, revision B, fingerprint fp-B", 0, 1, 1, 0, 0, 0}},
                    {"plan:the stand's own settings", {"the stand's own settings", 1, 1, 0, 1, 1, 0}}}},
        LedgerCase{"filtered_to_one_revision",
                   {{"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.000Z", "PX/A"},
                    {"A", "M", "S1", "PASS", "2026-05-05T10:00:00.000Z", "PX/B"},
                    {"B", "M", "S1", "PASS", "2026-05-05T11:00:00.000Z", "PY/B"}},
                   May5,
                   May5,
                   {{"total", {"range", 0, 1, 1, 0, 0, 0}}},
                   {{}, {}, {}, QStringLiteral("PX"), QStringLiteral("B")}},
        LedgerCase{"filtered_to_every_revision_of_a_plan",
                   {{"A", "M", "S1", "FAIL", "2026-05-05T09:00:00.000Z", "PX/A"},
                    {"A", "M", "S1", "PASS", "2026-05-05T10:00:00.000Z", "PX/B"},
                    {"B", "M", "S1", "PASS", "2026-05-05T11:00:00.000Z", "PY/B"}},
                   May5,
                   May5,
                   {{"total", {"range", 1, 2, 1, 0, 1, 0}}},
                   {{}, {}, {}, QStringLiteral("PX"), {}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Yields are shares of units, not of attempts: 4 units in 7 attempts with 3 first passes give 3/4,
// and 4 final passes give 4/4. The 3 retests and 2 incomplete runs do not enter the division.
TEST(FloorYield, SharesOfUnitsTestedAndUnreadableTimes) {
    const YieldCounts c{QStringLiteral("ATX-1"), 4, 7, 3, 3, 4, 2};
    // Reading the optional directly is allowed because the 4 units make a yield exist; with 0
    // units there is no value to read.
    EXPECT_DOUBLE_EQ(*firstPassYield(c), 0.75);
    EXPECT_DOUBLE_EQ(*finalYield(c), 1.0);
    // Only retests: no unit first tested, so no yield rather than 0 %.
    EXPECT_FALSE(firstPassYield({QStringLiteral("x"), 0, 3, 3, 0, 0, 0}));
    AttemptLedger ledger;
    // The time "yesterday" cannot be read, so add reports false. The plan is left out here and
    // takes its default.
    EXPECT_FALSE(ledger.add({7, QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("S"),
                             QStringLiteral("PASS"), QStringLiteral("yesterday"), QStringLiteral("op")}));
    // The refused time is counted, yet the attempt still takes a place in the ledger and moves the
    // last key on to 7. A reader that continues after the last key would not meet the same row
    // again.
    EXPECT_EQ(ledger.unreadable(), 1);
    EXPECT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger.lastId(), 7);
}

// The counts 1, 6, 1 and 2 make 10 failures, so the shares are 0.6, 0.2, 0.1 and 0.1. The input is
// deliberately out of order, and two rows tie at 1 so that the second sort key shows.
TEST(FloorPareto, MostFrequentFirstWithSharesAndStableTies) {
    const auto rows = paretoOf({{QStringLiteral("Noise"), QStringLiteral("+5V ripple"), 1},
                                {QStringLiteral("KHX"), QStringLiteral("+12V1 regulation"), 6},
                                {QStringLiteral("PFC"), QStringLiteral("Efficiency at 50 %"), 1},
                                {QStringLiteral("KHX"), QStringLiteral("+3.3V regulation"), 2}});
    // Has to hold before the rows are indexed below.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].failure.name, QStringLiteral("+12V1 regulation"));
    EXPECT_DOUBLE_EQ(rows[0].share, 0.6);
    EXPECT_EQ(rows[1].failure.name, QStringLiteral("+3.3V regulation"));
    EXPECT_EQ(rows[2].failure.test, QStringLiteral("Noise")); // tie: by test name
    EXPECT_EQ(rows[3].failure.test, QStringLiteral("PFC"));
    // The last row's running share has to reach the whole: 0.6 + 0.2 + 0.1 + 0.1. The comparison
    // allows for the rounding of those additions.
    EXPECT_DOUBLE_EQ(rows[3].cumulative, 1.0);
    // Without failures there are no rows, and so no share of a zero total.
    EXPECT_TRUE(paretoOf({}).empty());
}

// A missing limit makes the case one-sided. A missing sigma means there were too few values for a
// spread; a missing cpk means there was no sigma or no limit to measure against. An infinite cpk
// is a value of its own, for a sigma of exactly 0.
struct CapabilityCase {
    const char *name;
    std::vector<double> values;
    std::optional<double> low, high;
    std::optional<double> sigma, cpk;
    CapabilityClass grade;
};

// Feeds the values one at a time in the order listed, as a running calculation receives them. The
// limits travel with the moments, so capabilityOf needs no other input.
MeasurementMoments momentsOf(const CapabilityCase &c) {
    MeasurementMoments m{QStringLiteral("KHX"), QStringLiteral("x"), QStringLiteral("V"), c.low, c.high};
    for (double v : c.values)
        addValue(m, v);
    return m;
}

struct CapabilityTest : ::testing::TestWithParam<CapabilityCase> {};

// σ divides by n − 1: for 11.9, 12.0 and 12.1 the squares add to 0.02, and the root of 0.02/2 is
// 0.1. Cpk is the distance from the mean to the nearer limit over 3σ: limits 11.4 and 12.6 give
// 0.6/0.3 = 2, an upper limit of 12.27 alone gives 0.9, and a lower limit of 12.2 above the mean
// gives −0.2/0.3.
TEST_P(CapabilityTest, MeanSigmaAndCpk) {
    const CapabilityCase &c = GetParam();
    const Capability got = capabilityOf(momentsOf(c));
    // Counted here independently of the code under test. NaN and both infinities are not finite,
    // so 11.9, NaN, 12.0, Inf, 12.1 must give n = 3 and 2 values not numbers.
    const long finite =
        long(std::count_if(c.values.begin(), c.values.end(), [](double v) { return std::isfinite(v); }));
    EXPECT_EQ(got.n, finite);
    EXPECT_EQ(got.notNumbers, long(c.values.size()) - finite);
    // Presence is settled first, because the lines below read both optionals.
    ASSERT_EQ(got.sigma.has_value(), c.sigma.has_value());
    if (c.sigma) {
        EXPECT_NEAR(*got.sigma, *c.sigma, 1e-6);
    }
    ASSERT_EQ(got.cpk.has_value(), c.cpk.has_value());
    // Infinities need exact equality: a tolerance check subtracts the two, and infinity minus
    // infinity is NaN, which is within no tolerance. Equality also keeps the sign, which tells
    // equal values inside the limits from equal values outside them.
    if (c.cpk && std::isinf(*c.cpk)) {
        EXPECT_EQ(*got.cpk, *c.cpk);
        EXPECT_TRUE(got.cpkReason.startsWith(QStringLiteral("σ = 0"))) << got.cpkReason.toStdString();
    } else if (c.cpk) {
        EXPECT_NEAR(*got.cpk, *c.cpk, 1e-6);
    }
    EXPECT_EQ(got.grade, c.grade);
}

// Serves in the cases below both as an expected Cpk and as a measured value that has to be left
// out.
constexpr double Inf = std::numeric_limits<double>::infinity();

// Values 11.9, 12.0, 12.1: mean 12, σ 0.1.
INSTANTIATE_TEST_SUITE_P(
    Floor, CapabilityTest,
    ::testing::Values(
        CapabilityCase{
            "two_sided_capable", {11.9, 12.0, 12.1}, 11.4, 12.6, 0.1, 2.0, CapabilityClass::Capable},
        CapabilityCase{
            "nearer_limit_decides", {11.9, 12.0, 12.1}, 11.4, 12.3, 0.1, 1.0, CapabilityClass::Marginal},
        CapabilityCase{
            "upper_only", {11.9, 12.0, 12.1}, std::nullopt, 12.27, 0.1, 0.9, CapabilityClass::Poor},
        CapabilityCase{
            "lower_only", {11.9, 12.0, 12.1}, 11.6, std::nullopt, 0.1, 4.0 / 3, CapabilityClass::Capable},
        CapabilityCase{
            "mean_outside_limits", {11.9, 12.0, 12.1}, 12.2, 13.0, 0.1, -2.0 / 3, CapabilityClass::Poor},
        CapabilityCase{"no_limits",
                       {11.9, 12.0, 12.1},
                       std::nullopt,
                       std::nullopt,
                       0.1,
                       std::nullopt,
                       CapabilityClass::None},
        CapabilityCase{"one_value", {12.0}, 11.4, 12.6, std::nullopt, std::nullopt, CapabilityClass::None},
        CapabilityCase{
            "equal_values_inside", {12.0, 12.0, 12.0}, 11.4, 12.6, 0.0, Inf, CapabilityClass::Capable},
        CapabilityCase{"equal_values_outside", {13.0, 13.0}, 11.4, 12.6, 0.0, -Inf, CapabilityClass::Poor},
        // Twenty equal values whose mean rounds off them: still no spread at all.
        CapabilityCase{"twenty_equal_values", std::vector<double>(20, 0.1), 0.05, 0.2, 0.0, Inf,
                       CapabilityClass::Capable},
        // Sums of squares lose every digit here; deviations from the mean keep them.
        CapabilityCase{"large_offset_small_spread",
                       {1e9 + 11.9, 1e9 + 12.0, 1e9 + 12.1},
                       1e9 + 11.4,
                       1e9 + 12.6,
                       0.1,
                       2.0,
                       CapabilityClass::Capable},
        CapabilityCase{"values_not_numbers_left_out",
                       {11.9, std::nan(""), 12.0, Inf, 12.1},
                       11.4,
                       12.6,
                       0.1,
                       2.0,
                       CapabilityClass::Capable}),
    [](const auto &info) { return std::string(info.param.name); });

// The database's one pass around the limits' centre gives Welford's figures, and says when it
// cannot.
TEST(FloorCapability, ShiftedSumsMatchWelfordOrAskForASecondPass) {
    // Collects what a single pass in the database can: count, smallest, largest, and the sums of v
    // − shift and of its square. From these the mean is shift + sum/n, and the squares around it
    // are squares − sum²/n. The flag returned first tells whether enough digits were left for
    // that.
    const auto shifted = [](const std::vector<double> &values, double shift) {
        MeasurementMoments m;
        double sum = 0, squares = 0;
        for (double v : values) {
            // The first value is taken as it is. Compared with the starting 0 instead, the
            // smallest of 11.9 and 12.0 would come out as 0. The count must go up only after both
            // lines.
            m.min = m.n == 0 ? v : std::min(m.min, v);
            m.max = m.n == 0 ? v : std::max(m.max, v);
            ++m.n;
            sum += v - shift;
            squares += (v - shift) * (v - shift);
        }
        const bool exact = fromShiftedSums(m, shift, sum, squares);
        return std::pair{exact, m};
    };
    // Around 12.0 these are −0.1, 0, 0.1 and 0.05: sum 0.05 and squares 0.0225. That gives a mean
    // of 12.0125 and 0.0225 − 0.0025/4 = 0.021875 around it.
    const std::vector<double> rail{11.9, 12.0, 12.1, 12.05};
    MeasurementMoments welford;
    for (double v : rail)
        addValue(welford, v);
    const auto [exact, m] = shifted(rail, 12.0);
    EXPECT_TRUE(exact);
    EXPECT_NEAR(m.mean, welford.mean, 1e-12);
    EXPECT_NEAR(m.squares, welford.squares, 1e-12);
    // Unshifted squares of values near 1e9 add up to about 3e18, where neighbouring doubles lie
    // 512 apart, while the squares around the mean are only 0.02. Nothing of the spread is left,
    // so the answer has to be false.
    EXPECT_FALSE(shifted({1e9 + 0.1, 1e9 + 0.2, 1e9 + 0.3}, 0).first);
    // Twenty times 0.1 has to give exactly 0 and exactly 0.1, not nearly: a leftover from rounding
    // would turn σ = 0 into a tiny spread and the infinite Cpk into a huge finite one.
    const auto [equalExact, equal] = shifted(std::vector<double>(20, 0.1), 0.125);
    EXPECT_TRUE(equalExact);
    EXPECT_EQ(equal.squares, 0.0);
    EXPECT_EQ(equal.mean, 0.1);
}

TEST(FloorCapability, ClassBoundariesAndWeakestFirst) {
    // Each boundary belongs to the class above it: 1.0 is already Marginal and 1.33 already
    // Capable.
    EXPECT_EQ(classOf(0.999), CapabilityClass::Poor);
    EXPECT_EQ(classOf(1.0), CapabilityClass::Marginal);
    EXPECT_EQ(classOf(1.3299), CapabilityClass::Marginal);
    EXPECT_EQ(classOf(1.33), CapabilityClass::Capable);
    std::vector<Capability> rows(4);
    // This row gets no Cpk and stands first on purpose. An empty optional compares as less than
    // any value, so a plain comparison would leave it at the head of the weakest; it has to go to
    // the end.
    rows[0].name = QStringLiteral("none");
    rows[1].name = QStringLiteral("good");
    rows[1].cpk = 2.5;
    rows[2].name = QStringLiteral("bad");
    rows[2].cpk = -0.5;
    rows[3].name = QStringLiteral("fair");
    rows[3].cpk = 1.1;
    sortWeakestFirst(rows);
    QStringList order;
    for (const Capability &c : rows)
        order << c.name;
    EXPECT_EQ(order, (QStringList{"bad", "fair", "good", "none"}));
}

// From 1 to 5 in 4 bins makes each 1 wide, with edges 1, 2, 3, 4 and 5. A bin holds its lower edge
// but not its upper one, apart from the last, which also holds the maximum. The counts are 1, 2, 1
// and 2.
TEST(FloorHistogram, EqualBinsHoldEveryValueOnce) {
    const auto bins = histogramOf({1, 2, 2, 3, 4, 5}, 4);
    ASSERT_EQ(bins.size(), 4u);
    EXPECT_DOUBLE_EQ(bins.front().from, 1);
    EXPECT_DOUBLE_EQ(bins.back().to, 5);
    EXPECT_EQ(bins[0].count, 1); // [1, 2)
    EXPECT_EQ(bins[1].count, 2); // a value on a bin edge goes up
    EXPECT_EQ(bins[3].count, 2); // 4 and the maximum itself
    // The sum over the bins shows that no value fell between two bins or was counted in both.
    int total = 0;
    for (const auto &b : bins)
        total += b.count;
    EXPECT_EQ(total, 6);
    // Equal values span no width to divide, so one bin from 7 to 7 takes all three although five
    // were asked for.
    EXPECT_EQ(histogramOf({7, 7, 7}, 5), (std::vector<HistogramBin>{{7, 7, 3}}));
    EXPECT_TRUE(histogramOf({}, 5).empty());
    // The suggestion grows slowly, 11 bins for 1000 values, and stops at 40 however many values
    // there are, so a chart's bars stay few.
    EXPECT_EQ(suggestedBinCount(1), 1);
    EXPECT_EQ(suggestedBinCount(1000), 11);
    EXPECT_EQ(suggestedBinCount(std::size_t(1) << 50), 40);
}

// The three texts are what a page's query would carry, empty when not given. Missing bounds mean
// the range must be refused rather than replaced by a default.
struct RangeCase {
    const char *name;
    const char *range, *from, *to;
    std::optional<std::pair<const char *, const char *>> bounds; // recorded_at text [from, to)
};

struct DateRangeTest : ::testing::TestWithParam<RangeCase> {};

// The day taken as today is fixed at 10 May 2026, so the relative ranges do not depend on the
// clock of the machine running the test.
TEST_P(DateRangeTest, BoundsAsRecordedText) {
    const RangeCase &c = GetParam();
    const auto got = dateRangeOf(QString::fromUtf8(c.range), QString::fromUtf8(c.from),
                                 QString::fromUtf8(c.to), QDate(2026, 5, 10));
    ASSERT_EQ(got.has_value(), c.bounds.has_value());
    // For a refused range the check above has already shown that both sides are empty, and there
    // is no text to compare.
    if (!got) return;
    // The upper bound is the midnight after the last day and is itself outside, so a record in the
    // last millisecond of that day still counts.
    EXPECT_EQ(got->fromText(), QString::fromUtf8(c.bounds->first));
    EXPECT_EQ(got->toText(), QString::fromUtf8(c.bounds->second));
}

// Today is part of the relative ranges: the default week runs from 4 to 10 May and 30d from 11
// April to 10 May. The range 27 February to 1 March ends at 2 March 00:00. Refused are an unknown
// word, reversed dates, a single end, month 13, and a date followed by other text or a time.
INSTANTIATE_TEST_SUITE_P(
    Floor, DateRangeTest,
    ::testing::Values(RangeCase{"today", "today", "", "",
                                std::pair{"2026-05-10T00:00:00.000Z", "2026-05-11T00:00:00.000Z"}},
                      RangeCase{"default_week", "", "", "",
                                std::pair{"2026-05-04T00:00:00.000Z", "2026-05-11T00:00:00.000Z"}},
                      RangeCase{"thirty_days", "30d", "", "",
                                std::pair{"2026-04-11T00:00:00.000Z", "2026-05-11T00:00:00.000Z"}},
                      RangeCase{"from_to_inclusive", "", "2026-02-27", "2026-03-01",
                                std::pair{"2026-02-27T00:00:00.000Z", "2026-03-02T00:00:00.000Z"}},
                      RangeCase{"unknown_word", "week", "", "", std::nullopt},
                      RangeCase{"to_before_from", "", "2026-05-02", "2026-05-01", std::nullopt},
                      RangeCase{"only_one_end", "", "2026-05-02", "", std::nullopt},
                      RangeCase{"bad_date", "", "2026-13-01", "2026-13-02", std::nullopt},
                      RangeCase{"date_with_trailing_text", "", "2026-05-01x", "2026-05-02", std::nullopt},
                      RangeCase{"date_with_a_time", "", "2026-05-01", "2026-05-02T10:00", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FloorMarkup, DatabaseTextNeverBecomesMarkup) {
    EXPECT_EQ(escaped(QStringLiteral("<script>alert('x')</script> & \"q\"")),
              QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"));
    // A null character may not stand in a page, so it becomes U+FFFD instead of vanishing, which
    // would join the text on either side. The tab is allowed and stays.
    EXPECT_EQ(escaped(QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc")),
              QStringLiteral("a\uFFFDb\tc"));
    EXPECT_EQ(fixed(std::nullopt, 2), QStringLiteral("—"));
    EXPECT_EQ(percent(0.975), QStringLiteral("97.5 %"));
    // Stored time stamps read as UTC; SQLite's and PostgreSQL's forms alike.
    for (const auto &[stored, shown] : {std::pair{"2026-05-06T09:00:00.000Z", "2026-05-06 09:00:00"},
                                        std::pair{"2026-05-06T11:30:05.250+02:00", "2026-05-06 09:30:05"},
                                        std::pair{"not a time", "not a time"}, std::pair{"", ""}})
        EXPECT_EQ(shownTime(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

// The given text stands as both name and unit. The figures agree with each other (mean 12, σ 0.1,
// limits 0.6 away, Cpk 2.0), and the 2 values not numbers make the page show that note as well.
Capability hostileCapability(const QString &text) {
    Capability c;
    c.test = QStringLiteral("KHX");
    c.name = c.unit = text;
    c.low = 11.4;
    c.high = 12.6;
    c.n = 3;
    c.notNumbers = 2;
    c.mean = 12;
    c.min = 11.9;
    c.max = 12.1;
    c.sigma = 0.1;
    c.cpk = 2.0;
    c.grade = CapabilityClass::Capable;
    return c;
}

// A model or unit named like a format ("AP-%1-%2") is text: the figures stay where they belong.
TEST(FloorMarkup, DatabaseTextIsNeverAFormat) {
    // QString::arg fills the lowest numbered marker it finds. Were this name put into a text
    // before the figures, its own %1 would take the next figure and shift the others.
    const QString format = QStringLiteral("AP-%1-%2");
    const ControlChart chart{{QDate(2026, 5, 1), QDate(2026, 5, 2), format},
                             format,
                             hostileCapability(format),
                             {{QStringLiteral("2026-05-01T00:00:00.000Z"), format, 11.9}},
                             {},
                             {}};
    // The checks name each figure together with its element id, so a figure that slipped into
    // another place fails even though the number is still on the page.
    const QString page = chartPage(chart);
    EXPECT_TRUE(page.contains(QStringLiteral("<strong>AP-%1-%2</strong>")));
    EXPECT_TRUE(page.contains(QStringLiteral("n = <span id=\"n\">3</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("mean <span id=\"mean\">12.0000</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Cpk <span id=\"cpk\">2.00</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("2 values not numbers")));
    // One value in one bin makes the bar's title end in the unit, a colon and the count 1, which
    // shows the unit came through unchanged there too.
    const QString bins = histogramChart(chart, histogramOf({11.9}, 1));
    EXPECT_TRUE(bins.contains(QStringLiteral("AP-%1-%2: 1</title>"))) << bins.toStdString();
}

// Points sit on their dates: a day without units is a gap between two lines, not a neighbour.
TEST(FloorCharts, YieldPerDayPlacesDaysByDateWithGaps) {
    const DateRange range{QDate(2026, 5, 1), QDate(2026, 5, 5), QStringLiteral("r")};
    // Two kinds of gap: 3 May has no row at all, and 4 May has a row with a retest but no unit,
    // hence no yield to draw. Three days are left for the circles.
    const QString svg = yieldChart({{QStringLiteral("2026-05-01"), 2, 2, 0, 1, 2, 0},
                                    {QStringLiteral("2026-05-02"), 1, 1, 0, 1, 1, 0},
                                    {QStringLiteral("2026-05-04"), 0, 1, 1, 0, 0, 0},
                                    {QStringLiteral("2026-05-05"), 4, 4, 0, 4, 4, 0}},
                                   range);
    EXPECT_EQ(svg.count(QStringLiteral("<polyline class=\"fpy\"")), 2); // 1–2 May, then 5 May alone
    EXPECT_EQ(svg.count(QStringLiteral("<circle class=\"day\"")), 3);
    for (const char *date : {"2026-05-01", "2026-05-05"})
        EXPECT_TRUE(svg.contains(QStringLiteral(">%1</text>").arg(QLatin1String(date)))) << date;
    // The 5th sits at the right end of the range, not next to the 2nd.
    const QRegularExpression cx(QStringLiteral("<circle class=\"day\" cx=\"([0-9.]+)\""));
    // The positions are read back from the drawing in document order, which is the order of the
    // days.
    std::vector<double> xs;
    for (auto it = cx.globalMatch(svg); it.hasNext();)
        xs.push_back(it.next().captured(1).toDouble());
    ASSERT_EQ(xs.size(), 3u);
    // From the 1st to the 2nd is one day and from the 1st to the 5th four, so the first step is a
    // quarter of the whole. The tolerance allows for coordinates rounded when written.
    EXPECT_NEAR(xs[1] - xs[0], (xs[2] - xs[0]) / 4, 0.2);
}

// Every page and chart must stay well-formed XML with a hostile serial, model and check name
// in it, and the hostile text must come through as text.
TEST(FloorMarkup, PagesAndChartsStayWellFormedWithHostileText) {
    // Holds the five characters markup gives a meaning to, plus U+0001, which XML 1.0 does not
    // allow in any form. Escaping the five alone would still leave a page the reader rejects.
    const QString evil = QStringLiteral("<script>x</script>\"'&") + QChar(1);
    const Capability cap = hostileCapability(evil);
    const DateRange range{QDate(2026, 5, 1), QDate(2026, 5, 2), evil};
    const ControlChart chart{range,
                             evil,
                             cap,
                             {{QStringLiteral("2026-05-01T00:00:00.000Z"), evil, 11.9},
                              {QStringLiteral("2026-05-01T01:00:00.000Z"), evil, 12.1}},
                             // A signal and a change of limits, so their tables name the hostile serial.
                             {individualsLimits({11.9, 12.1}), {{RunRule::BeyondLimits, 0, 1}}},
                             {{11.4, 12.6, QStringLiteral("2026-05-01T00:00:00.000Z"), evil, 1},
                              {11.5, 12.5, evil, QStringLiteral("2026-05-01T01:00:00.000Z"), 1}}};
    // One unit that failed or broke off first and passed later, so the pages have a yield to show
    // and not just a dash.
    YieldCounts y{evil, 1, 2, 1, 0, 1, 1};
    // Filters and menus named like markup too, on every page that shows them.
    const PageView view{{evil, evil, evil, evil, evil}, {{evil}, {evil}, {evil}, {evil}, {evil}}};
    // Each entry must show the hostile text somewhere, since the loop below looks for its escaped
    // form in every document. A new page belongs in this list with its text fields filled the same
    // way.
    const QStringList docs{
        overviewPage(
            {range, y, {y}, {y}, {y}, paretoOf({{evil, evil, 3}}), {y}, {y}, {{{evil, evil, evil}, y}}},
            view),
        capabilityPage({range, evil, {evil}, {cap}}, view),
        chartPage(chart, view),
        unitListPage({range, evil, evil, {{1, evil, evil, evil, evil, evil, evil, evil}}, evil}, view),
        unitPage(
            {evil, {{1, evil, evil, evil, evil, evil, {{evil, evil, evil, evil, QStringLiteral("FAIL")}}}}}),
        standsPage({{evil, evil, evil, evil, y, StandOutbox{evil, 2, 1, evil}}}, evil),
        histogramChart(chart, histogramOf({11.9, 12.1}, 2)),
    };
    for (const QString &doc : docs) {
        // Works on a copy; the untouched page is needed again for the message and the last check.
        QString xml = doc;
        // The parts that are HTML but not XML come out first. The meta and input elements have no
        // end tag, which an XML reader reports as an error. Another element written that way would
        // fail this test until it is closed or taken out here too.
        xml.remove(QStringLiteral("<!DOCTYPE html>"));
        xml.replace(QStringLiteral("<meta charset=\"utf-8\">"), QString());
        xml.replace(QRegularExpression(QStringLiteral("<input [^>]*>")), QString());
        QXmlStreamReader reader(xml);
        int scripts = 0;
        // An error also ends this loop, because atEnd turns true on it; the check after the loop
        // tells the two endings apart.
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("script"))
                ++scripts;
        EXPECT_FALSE(reader.hasError()) << reader.errorString() << "\n" << doc.left(300);
        // Counts script elements the reader really recognised. A script of the page's own would
        // count as well, so these pages have to do without one.
        EXPECT_EQ(scripts, 0);
        // Well-formed alone would also hold if the text had been dropped. This shows it is there,
        // as text.
        EXPECT_TRUE(doc.contains(QStringLiteral("&lt;script&gt;")));
    }
}

} // namespace
