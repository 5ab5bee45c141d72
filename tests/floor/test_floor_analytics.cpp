// The floor's arithmetic: yield shares, the failure Pareto, capability from the sums the
// database keeps, histogram bins, date ranges and the escaping every page relies on.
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
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace korvane;

namespace {

TEST(FloorYield, SharesOfJudgedUnitsOnly) {
    // Five units of which four are judged: 3 / 4 = 0.75 and 4 / 4 = 1. Dividing by all five would
    // give 0.6 and 0.8.
    YieldCounts c{QStringLiteral("ATX-1"), 5, 4, 7, 3, 4, 2};
    EXPECT_DOUBLE_EQ(*firstPassYield(c), 0.75);
    EXPECT_DOUBLE_EQ(*finalYield(c), 1.0);
    // Only INCOMPLETE records: nothing judged, no yield rather than 0 %.
    const YieldCounts onlyIncomplete{QStringLiteral("ATX-2"), 2, 0, 3, 0, 0, 3};
    // The result is an empty optional, so callers have to test it before dereferencing, as zero
    // judged units leave nothing to divide by.
    EXPECT_FALSE(firstPassYield(onlyIncomplete));
    EXPECT_FALSE(finalYield(onlyIncomplete));
}

TEST(FloorPareto, MostFrequentFirstWithSharesAndStableTies) {
    // The counts add up to 10, so the shares are 0.6, 0.2, 0.1 and 0.1, and the input order
    // differs from the expected one.
    const auto rows = paretoOf({{QStringLiteral("Noise"), QStringLiteral("+5V ripple"), 1},
                                {QStringLiteral("KHX"), QStringLiteral("+12V1 regulation"), 6},
                                {QStringLiteral("PFC"), QStringLiteral("Efficiency at 50 %"), 1},
                                {QStringLiteral("KHX"), QStringLiteral("+3.3V regulation"), 2}});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].failure.name, QStringLiteral("+12V1 regulation"));
    EXPECT_DOUBLE_EQ(rows[0].share, 0.6);
    EXPECT_EQ(rows[1].failure.name, QStringLiteral("+3.3V regulation"));
    EXPECT_EQ(rows[2].failure.test, QStringLiteral("Noise")); // tie: by test name
    EXPECT_EQ(rows[3].failure.test, QStringLiteral("PFC"));
    EXPECT_DOUBLE_EQ(rows[3].cumulative, 1.0);
    // Without failures there is no total to divide by, and the result is simply empty.
    EXPECT_TRUE(paretoOf({}).empty());
}

// One row of the capability table. An empty sigma or cpk means that the result must have none, not
// that the check is skipped.
struct CapabilityCase {
    // Becomes part of the test's name, so it must be unique in the table and may hold only
    // letters, digits and underscores.
    const char *name;
    std::vector<double> values;
    std::optional<double> low, high;
    std::optional<double> sigma, cpk;
    CapabilityClass grade;
};

// Feeds the values in one at a time through addValue, so capabilityOf gets the accumulated moments
// and never the list of values.
MeasurementMoments momentsOf(const CapabilityCase &c) {
    MeasurementMoments m{QStringLiteral("KHX"), QStringLiteral("x"), QStringLiteral("V"), c.low, c.high};
    for (double v : c.values)
        addValue(m, v);
    return m;
}

struct CapabilityTest : ::testing::TestWithParam<CapabilityCase> {};

TEST_P(CapabilityTest, MeanSigmaAndCpk) {
    const CapabilityCase &c = GetParam();
    const Capability got = capabilityOf(momentsOf(c));
    EXPECT_EQ(got.n, long(c.values.size()));
    // Presence is compared first and fatally, because the optionals are dereferenced below.
    ASSERT_EQ(got.sigma.has_value(), c.sigma.has_value());
    if (c.sigma) {
        EXPECT_NEAR(*got.sigma, *c.sigma, 1e-9);
    }
    ASSERT_EQ(got.cpk.has_value(), c.cpk.has_value());
    // Infinity needs an exact comparison: EXPECT_NEAR would subtract infinity from infinity, get
    // NaN and fail. Equality also checks the sign.
    if (c.cpk && std::isinf(*c.cpk)) {
        EXPECT_EQ(*got.cpk, *c.cpk);
    } else if (c.cpk) {
        EXPECT_NEAR(*got.cpk, *c.cpk, 1e-9);
    }
    EXPECT_EQ(got.grade, c.grade);
}

// Expected Cpk when all values are equal: σ is 0, so the result is plus infinity with the mean
// inside the limits and minus infinity outside. In the other cases 3σ is 0.3, so an upper limit of
// 12.3 gives 0.3 / 0.3 = 1, and a lower limit of 12.2, above the mean, gives -0.2 / 0.3.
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
        CapabilityCase{"equal_values_outside", {13.0, 13.0}, 11.4, 12.6, 0.0, -Inf, CapabilityClass::Poor}),
    [](const auto &info) { return std::string(info.param.name); });

// Each class includes its lower bound: exactly 1.0 is already marginal and exactly 1.33 already
// capable.
TEST(FloorCapability, ClassBoundariesAndWeakestFirst) {
    EXPECT_EQ(classOf(0.999), CapabilityClass::Poor);
    EXPECT_EQ(classOf(1.0), CapabilityClass::Marginal);
    EXPECT_EQ(classOf(1.3299), CapabilityClass::Marginal);
    EXPECT_EQ(classOf(1.33), CapabilityClass::Capable);
    std::vector<Capability> rows(4);
    // This row keeps no cpk and is placed first on purpose of the check: it must end up last.
    // Comparing the optionals directly would leave it in front, since an empty optional orders
    // below any value.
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

TEST(FloorHistogram, EqualBinsHoldEveryValueOnce) {
    // The range 1 to 5 in four bins gives a width of 1, so the counts are 1, 2, 1 and 2.
    const auto bins = histogramOf({1, 2, 2, 3, 4, 5}, 4);
    ASSERT_EQ(bins.size(), 4u);
    EXPECT_DOUBLE_EQ(bins.front().from, 1);
    EXPECT_DOUBLE_EQ(bins.back().to, 5);
    EXPECT_EQ(bins[0].count, 1); // [1, 2)
    EXPECT_EQ(bins[1].count, 2); // a value on a bin edge goes up
    // The last bin is closed at both ends. Were it half-open like the others, the maximum 5 would
    // fall outside.
    EXPECT_EQ(bins[3].count, 2); // 4 and the maximum itself
    int total = 0;
    for (const auto &b : bins)
        total += b.count;
    // Guards against a value being lost or counted in two bins.
    EXPECT_EQ(total, 6);
    // Equal values span no width, so the requested five bins collapse into one from 7 to 7.
    EXPECT_EQ(histogramOf({7, 7, 7}, 5), (std::vector<HistogramBin>{{7, 7, 3}}));
    EXPECT_TRUE(histogramOf({}, 5).empty());
    EXPECT_EQ(suggestedBinCount(1), 1);
    // These figures agree with the base-2 logarithm rounded up, plus one: for 1000 that is 10 + 1.
    // The same rule would give 51 for 2^50, so the last line shows a ceiling of 40. The shift
    // needs a 64-bit size_t.
    EXPECT_EQ(suggestedBinCount(1000), 11);
    EXPECT_EQ(suggestedBinCount(std::size_t(1) << 50), 40);
}

// One request for a date range. Empty bounds mean that the request must be refused, not replaced
// by a default range.
struct RangeCase {
    const char *name;
    const char *range, *from, *to;
    std::optional<std::pair<const char *, const char *>> bounds; // recorded_at text [from, to)
};

struct DateRangeTest : ::testing::TestWithParam<RangeCase> {};

// The end bound is midnight after the last day, so that day counts in full. In this fixed-width
// UTC form text sorts like time, which lets the bounds be compared as strings.
TEST_P(DateRangeTest, BoundsAsRecordedText) {
    const RangeCase &c = GetParam();
    // The current day is passed in as 2026-05-10. A week therefore starts on 4 May and thirty days
    // on 11 April, both counting the current day itself.
    const auto got = dateRangeOf(QString::fromUtf8(c.range), QString::fromUtf8(c.from),
                                 QString::fromUtf8(c.to), QDate(2026, 5, 10));
    ASSERT_EQ(got.has_value(), c.bounds.has_value());
    // A refused range matched the expectation above and has no bounds to compare.
    if (!got) return;
    EXPECT_EQ(got->fromText(), QString::fromUtf8(c.bounds->first));
    EXPECT_EQ(got->toText(), QString::fromUtf8(c.bounds->second));
}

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
                      RangeCase{"bad_date", "", "2026-13-01", "2026-13-02", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers the helpers that turn stored values into page text. For time stamps, 11:30:05.250 at
// +02:00 becomes 09:30:05: the offset is applied and the fraction dropped. Text that is no time
// comes back unchanged.
TEST(FloorMarkup, DatabaseTextNeverBecomesMarkup) {
    // The ampersands of the entities must not be escaped again, or the reader would see &lt; as
    // literal text.
    EXPECT_EQ(escaped(QStringLiteral("<script>alert('x')</script> & \"q\"")),
              QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"));
    // A NUL character is not allowed in XML, so it is replaced by U+FFFD and not dropped; a tab is
    // allowed and stays.
    EXPECT_EQ(escaped(QStringLiteral("a") + QChar(0) + QStringLiteral("b\tc")),
              QStringLiteral("a\uFFFDb\tc"));
    // A missing number is shown as a dash, which keeps it apart from a measured zero.
    EXPECT_EQ(fixed(std::nullopt, 2), QStringLiteral("—"));
    EXPECT_EQ(percent(0.975), QStringLiteral("97.5 %"));
    // Stored time stamps read as UTC; SQLite's and PostgreSQL's forms alike.
    for (const auto &[stored, shown] : {std::pair{"2026-05-06T09:00:00.000Z", "2026-05-06 09:00:00"},
                                        std::pair{"2026-05-06T11:30:05.250+02:00", "2026-05-06 09:30:05"},
                                        std::pair{"not a time", "not a time"}, std::pair{"", ""}})
        EXPECT_EQ(shownTime(QString::fromLatin1(stored)), QString::fromLatin1(shown)) << stored;
}

// Every page and chart must stay well-formed XML with a hostile serial, model and check name
// in it, and the hostile text must come through as text.
TEST(FloorMarkup, PagesAndChartsStayWellFormedWithHostileText) {
    // Holds a balanced script element, both kinds of quote, an ampersand and the control character
    // U+0001, which XML 1.0 forbids even as a character reference.
    const QString evil = QStringLiteral("<script>x</script>\"'&") + QChar(1);
    Capability cap{QStringLiteral("KHX"),   evil, evil, 11.4, 12.6, 3, 12, 11.9, 12.1, 0.1, 2.0,
                   CapabilityClass::Capable};
    // Even the range's text is hostile, so the page headings are put to the test as well as the
    // table rows.
    const DateRange range{QDate(2026, 5, 1), QDate(2026, 5, 2), evil};
    const ControlChart chart{range,
                             evil,
                             cap,
                             {{QStringLiteral("2026-05-01T00:00:00.000Z"), evil, 11.9},
                              {QStringLiteral("2026-05-01T01:00:00.000Z"), evil, 12.1}}};
    YieldCounts y{evil, 1, 1, 2, 0, 1, 1};
    // Five whole pages and two bare charts. A new page or chart belongs in this list, with the
    // hostile string in every text field it shows.
    const QStringList docs{
        overviewPage({range, y, {y}, {y}, {y}, paretoOf({{evil, evil, 3}})}),
        capabilityPage({range, evil, {evil}, {cap}}),
        chartPage(chart),
        unitPage(
            {evil, {{1, evil, evil, evil, evil, evil, {{evil, evil, evil, evil, QStringLiteral("FAIL")}}}}}),
        standsPage({{evil, evil, evil, evil, y, StandOutbox{evil, 2, 1, evil}}}, evil),
        yieldChart({y}),
        histogramChart(chart, histogramOf({11.9, 12.1}, 2)),
    };
    for (const QString &doc : docs) {
        QString xml = doc;
        // What follows is HTML that an XML reader would reject: meta and input have no end tag and
        // would count as left open. Another such element in a page needs its own removal here, and
        // the meta tag must match this text exactly.
        xml.remove(QStringLiteral("<!DOCTYPE html>"));
        xml.replace(QStringLiteral("<meta charset=\"utf-8\">"), QString());
        xml.replace(QRegularExpression(QStringLiteral("<input [^>]*>")), QString());
        QXmlStreamReader reader(xml);
        int scripts = 0;
        // atEnd() also becomes true after a parse error, so malformed input ends the loop and is
        // reported below.
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement &&
                reader.name() == QLatin1String("script"))
                ++scripts;
        EXPECT_FALSE(reader.hasError()) << reader.errorString() << "\n" << doc.left(300);
        // Needed besides the error check, because the hostile script element is balanced and would
        // parse without error if it came through unescaped. It also means that these pages cannot
        // contain a script element of their own.
        EXPECT_EQ(scripts, 0);
        // Shows that the hostile text reached the document, so the checks above did not pass
        // merely because it was left out.
        EXPECT_TRUE(doc.contains(QStringLiteral("&lt;script&gt;")));
    }
}

} // namespace
