/*
 * Tests the floor's HTTP answers and its queries against figures worked out by hand from a small,
 * fixed set of recorded attempts. For each test the fixture opens a floor and builds the query
 * object on its connection; the tests then send a path and query string through one helper that
 * gives the raw answer, or another that also demands a 200 with JSON and parses it. Expected
 * counts come from the shared records, so changing one recorded attempt moves figures in several
 * tests at once. The day is passed in as a constant, which keeps ranges and "today" independent of
 * the clock.
 */
#pragma once
// The floor's answers over a database the history library filled, the same on every engine.
// Each test program defines FloorApi::openFloor() for its engine.
#include "FloorRecords.h"

#include "analytics/Markup.h"
#include "floor/FloorDatabase.h"
#include "floor/FloorQueries.h"
#include "floor/FloorRoutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace korvane::test {

struct FloorApi : ::testing::Test {
    std::unique_ptr<FloorDatabase> db;
    // Declared after db so that it is destroyed first, while the connection it was built on is
    // still open.
    std::unique_ptr<FloorQueries> queries;
    DatabaseSettings settings; // what db was opened with, for a server to open its own
    QString basePath;

    // Records the floor with the history library and opens it read-only as the floor does.
    void openFloor();
    void SetUp() override {
        openFloor();
        // A fatal failure here leaves SetUp before db is dereferenced, and googletest then skips
        // the test body, so no test runs with a null queries.
        ASSERT_TRUE(db);
        queries = std::make_unique<FloorQueries>(db->connection(), db->where());
    }

    // Gives the raw answer whatever its status. Tests use it for refusals, HTML pages, CSV and
    // downloads, where the JSON helper below would report a failure.
    FloorAnswer ask(const QString &path, const QString &query = {}) {
        return floorAnswer(*queries, path, QUrlQuery(query), FloorToday);
    }
    // For requests that must succeed. The checks here don't stop the test: a body that isn't JSON
    // parses to an empty object, and the caller's lookups then read defaults such as 0 or an empty
    // string.
    QJsonObject api(const QString &path, const QString &query = {}) {
        const FloorAnswer a = ask(path, query);
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        EXPECT_EQ(a.contentType, QByteArray("application/json"));
        return QJsonDocument::fromJson(a.body).object();
    }
};

// Reads one total or group row into the type the expected figures use, so that a single comparison
// covers the key and all counts. A missing or non-numeric count reads as 0, so an expected 0
// doesn't prove that the field was sent.
inline YieldCounts yieldFrom(const QJsonObject &o) {
    return {o[QStringLiteral("key")].toString(),     o[QStringLiteral("units")].toInt(),
            o[QStringLiteral("attempts")].toInt(),   o[QStringLiteral("retests")].toInt(),
            o[QStringLiteral("first_pass")].toInt(), o[QStringLiteral("final_pass")].toInt(),
            o[QStringLiteral("incomplete")].toInt()};
}

TEST_F(FloorApi, YieldPerModelStandAndDayByEachUnitsFirstAttemptEver) {
    // Both ends of the range are included: the attempts of the 4th and of the 6th are all in the
    // expected figures.
    const QJsonObject o =
        api(QStringLiteral("/api/overview"), QStringLiteral("from=2026-05-04&to=2026-05-06"));
    // Maps the singular group name of an expected row to the plural array name in the answer. A
    // new group in expectedYields() needs an entry here, or at() throws.
    const std::map<QString, QString> groups{
        {"model", "models"}, {"stand", "stands"}, {"day", "days"}, {"plan", "plans"}};
    for (const ExpectedYield &e : expectedYields()) {
        SCOPED_TRACE(e.counts.key.toStdString());
        const QJsonArray rows = o[groups.at(QString::fromUtf8(e.group))].toArray();
        // Rows are found by key, so this test doesn't depend on the order in which the answer
        // lists them.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const QJsonValue &v) {
            return v[QStringLiteral("key")].toString() == e.counts.key;
        });
        // Stops before the iterator is dereferenced when the group has no such row.
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(yieldFrom(row->toObject()), e.counts);
    }
    const QJsonObject total = o[QStringLiteral("total")].toObject();
    // Six units start in the range: SN-1 to SN-5 and the hostile serial. SN-6 adds an attempt and
    // a retest but no unit. SN-1 and SN-5 pass first, SN-1 and SN-2 pass last. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(yieldFrom(total), (YieldCounts{total[QStringLiteral("key")].toString(), 6, 10, 4, 2, 2, 2}));
    EXPECT_DOUBLE_EQ(total[QStringLiteral("first_pass_yield")].toDouble(), 2.0 / 6);
    // The parts add up to the whole, whichever way the floor is cut.
    for (const char *group : {"models", "stands", "days", "plans"}) {
        // The sum starts with the total's own key, so the comparison below turns on the counts
        // alone. For plans the units are 2 + 0 + 4 = 6 and the attempts 2 + 1 + 7 = 10.
        YieldCounts sum{total[QStringLiteral("key")].toString()};
        for (const QJsonValue &row : o[QLatin1String(group)].toArray())
            sum += yieldFrom(row.toObject());
        EXPECT_EQ(sum, yieldFrom(total)) << group;
    }
    // A range without units: no yield rather than 0 %, and no rows.
    const QJsonObject empty =
        api(QStringLiteral("/api/overview"), QStringLiteral("from=2026-04-01&to=2026-04-02"));
    EXPECT_EQ(empty[QStringLiteral("total")][QStringLiteral("attempts")].toInt(), 0);
    // The object is const, so a missing key would read as undefined and fail isNull(): the field
    // has to be sent as an explicit null.
    EXPECT_TRUE(empty[QStringLiteral("total")][QStringLiteral("first_pass_yield")].isNull());
    EXPECT_TRUE(empty[QStringLiteral("models")].toArray().isEmpty());
}

TEST_F(FloorApi, ParetoCountsEachFailingUnitOnceWithinTheRange) {
    const QJsonArray pareto = api(QStringLiteral("/api/overview"),
                                  QStringLiteral("from=2026-05-04&to=2026-05-06"))[QStringLiteral("pareto")]
                                  .toArray();
    // The three checks are the regulation, the efficiency and the hostile record's own check.
    // Stopping here on another size keeps the indexes below within the array.
    ASSERT_EQ(pareto.size(), 3);
    EXPECT_EQ(pareto[0][QStringLiteral("name")].toString(), QStringLiteral("+12V1 regulation"));
    EXPECT_EQ(pareto[0][QStringLiteral("units")].toInt(), 3); // SN-3 failed it twice
    // Shares are of the failing units summed over the checks, 3 + 1 + 1 = 5, not of the six units
    // tested. The regulation has 3 / 5 = 0.6, and the last row brings the running sum to 1.
    EXPECT_DOUBLE_EQ(pareto[0][QStringLiteral("share")].toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(pareto[2][QStringLiteral("cumulative")].toDouble(), 1.0);
    for (const QJsonValue &row : pareto)
        EXPECT_EQ(row[QStringLiteral("units")].toInt(),
                  row == pareto[0] ? 3 : 1); // SN-6's day-1 failure is out
}

// A filter by model or stand gives exactly that model's or stand's row as the total, and a
// Pareto of its own failures; two filters together narrow to their common units.
TEST_F(FloorApi, AFilteredTotalIsThatRowAndItsParetoItsOwn) {
    const QString range = QStringLiteral("from=2026-05-04&to=2026-05-06");
    for (const ExpectedYield &e : expectedYields()) {
        if (QLatin1String(e.group) == QLatin1String("day") || QLatin1String(e.group) == QLatin1String("plan"))
            continue; // a plan's filter names it and its revision apart

        SCOPED_TRACE(e.counts.key.toStdString());
        // The hostile stand's name holds spaces, quotes, angle brackets and an ampersand. A bare
        // ampersand would end the value early, so the key goes through queryValue before it joins
        // the query.
        const QJsonObject o =
            api(QStringLiteral("/api/overview"),
                range + QStringLiteral("&%1=%2").arg(QLatin1String(e.group), queryValue(e.counts.key)));
        YieldCounts total = yieldFrom(o[QStringLiteral("total")].toObject());
        // The total carries its own key, not the row's, so the key is replaced before the
        // comparison.
        total.key = e.counts.key;
        EXPECT_EQ(total, e.counts);
        // The filter comes back decoded and unaltered, which shows that the whole name arrived and
        // not just its part before the ampersand.
        EXPECT_EQ(o[QStringLiteral("filters")][QLatin1String(e.group)].toString(), e.counts.key);
    }
    const QJsonObject both =
        api(QStringLiteral("/api/overview"), range + QStringLiteral("&model=ATX-A&stand=Stand%202"));
    YieldCounts sn3 = yieldFrom(both[QStringLiteral("total")].toObject());
    sn3.key.clear();
    EXPECT_EQ(sn3, (YieldCounts{{}, 1, 2, 1, 0, 0, 1})); // SN-3 alone
    // By operator: a unit by its first attempt's, an attempt by its own, so the operators add up
    // to the floor. Operator 1 first tested SN-1, SN-3 and SN-5, and retested SN-6.
    YieldCounts operators{QStringLiteral("sum")};
    // The three operators, 0 to 2, must together cover every attempt, or the sum checked after the
    // loop falls short of 10.
    for (int n = 0; n < 3; ++n) {
        // The text holds two things that look like arg() markers. arg() fills the lowest-numbered
        // one, %1, so the %20 of the escaped space stays as it is.
        YieldCounts one =
            yieldFrom(api(QStringLiteral("/api/overview"),
                          range + QStringLiteral("&operator=Operator%20%1").arg(n))[QStringLiteral("total")]
                          .toObject());
        if (n == 1) {
            // Units 3 (SN-1, SN-3, SN-5), attempts 4 with SN-6's retest. SN-1 and SN-5 pass first;
            // SN-5 still doesn't count as a final pass, because its last attempt failed, though
            // another operator made it.
            EXPECT_EQ(one, (YieldCounts{one.key, 3, 4, 1, 2, 1, 1}));
        }
        one.key = operators.key;
        operators += one;
    }
    EXPECT_EQ(operators, (YieldCounts{operators.key, 6, 10, 4, 2, 2, 2}));
    // Rows are compared in order, largest count first. ATX-A's single efficiency failure is
    // SN-3's, since SN-6's lies before the range.
    const struct {
        const char *model;
        std::vector<std::pair<const char *, int>> pareto; // check, units failed
    } cases[] = {
        {"ATX-A", {{"+12V1 regulation", 2}, {"Efficiency at 50 %", 1}}},
        {"ATX-B", {{"+12V1 regulation", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        const QJsonArray pareto =
            api(QStringLiteral("/api/overview"),
                range + QStringLiteral("&model=") + QLatin1String(c.model))[QStringLiteral("pareto")]
                .toArray();
        ASSERT_EQ(pareto.size(), qsizetype(c.pareto.size()));
        for (std::size_t i = 0; i < c.pareto.size(); ++i) {
            EXPECT_EQ(pareto[qsizetype(i)][QStringLiteral("name")].toString(),
                      QString::fromUtf8(c.pareto[i].first));
            EXPECT_EQ(pareto[qsizetype(i)][QStringLiteral("units")].toInt(), c.pareto[i].second);
        }
    }
}

// A plan revision narrows every figure to the attempts it judged, a plan's name to all of its
// revisions: SN-4 and SN-5 were first tested under PX-500 A, SN-5's retest under B.
TEST_F(FloorApi, APlanNarrowsEveryFigureToTheAttemptsItJudged) {
    const QString range = QStringLiteral("from=2026-05-04&to=2026-05-06");
    // Under revision A, SN-5 passes first but isn't a final pass: its last attempt counts even
    // though B judged it. Under B there is only that retest, so one attempt and no unit. An
    // unknown revision or plan is no error but a 200 with zeros.
    const struct {
        const char *filter;
        YieldCounts total;                // units, attempts, retests, first pass, final pass, INCOMPLETE
        std::vector<const char *> pareto; // failed checks
        int failedRegulation;             // attempts in the list of "+12V1 regulation"
    } cases[] = {
        {"plan=PX-500&revision=A", {{}, 2, 2, 0, 1, 0, 1}, {}, 0},
        {"plan=PX-500&revision=B", {{}, 0, 1, 1, 0, 0, 0}, {"+12V1 regulation"}, 1},
        {"plan=PX-500", {{}, 2, 3, 1, 1, 0, 1}, {"+12V1 regulation"}, 1},
        {"plan=PX-500&revision=C", {{}, 0, 0, 0, 0, 0, 0}, {}, 0},
        {"plan=PX-900", {{}, 0, 0, 0, 0, 0, 0}, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // One parsed query feeds both the route and the direct call to the queries below, so the
        // two are asked with the same filter.
        const QUrlQuery asked(range + QLatin1Char('&') + QLatin1String(c.filter));
        const QJsonObject o = api(QStringLiteral("/api/overview"), asked.toString());
        YieldCounts total = yieldFrom(o[QStringLiteral("total")].toObject());
        total.key.clear();
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(o[QStringLiteral("filters")][QStringLiteral("plan")].toString(),
                  asked.queryItemValue(QStringLiteral("plan")));
        QStringList pareto, want;
        for (const QJsonValue &row : o[QStringLiteral("pareto")].toArray())
            pareto << row[QStringLiteral("name")].toString();
        for (const char *check : c.pareto)
            want << QString::fromUtf8(check);
        EXPECT_EQ(pareto, want);
        // No start key and a page size of 50, far above the expected rows, so the first page holds
        // the whole list and its size is the count.
        UnitListAsk list{DateRange{QDate(2026, 5, 4), QDate(2026, 5, 6), {}},
                         floorFilterOf(asked),
                         QStringLiteral("KHX"),
                         QStringLiteral("+12V1 regulation"),
                         {},
                         50};
        EXPECT_EQ(int(queries->units(list).rows.size()), c.failedRegulation);
    }
    // The capability of a plan is of the models it judged, with their values only.
    const QJsonObject capability =
        api(QStringLiteral("/api/capability"), range + QStringLiteral("&plan=PX-500"));
    // No model is asked for, so the route has to choose one itself, and ATX-B is the only model
    // PX-500 judged.
    EXPECT_EQ(capability[QStringLiteral("model")].toString(), QStringLiteral("ATX-B"));
    EXPECT_EQ(capability[QStringLiteral("models")].toArray().size(), 1);
    for (const QJsonValue &row : capability[QStringLiteral("rows")].toArray())
        EXPECT_EQ(row[QStringLiteral("n")].toInt(), 3)
            << row[QStringLiteral("name")].toString().toStdString();
    // The plan table's CSV keeps the whole fingerprint, to match a row to its file.
    const QByteArray csv = ask(QStringLiteral("/csv/overview"), range + QStringLiteral("&table=plans")).body;
    EXPECT_EQ(csv.count('\n'), 4) << csv.toStdString(); // header, A, B, the stand's own settings
    // Revision B has 0 units, 1 attempt and 1 retest. The closing comma keeps a retest count such
    // as 10 from matching.
    EXPECT_TRUE(csv.contains(("PX-500,B," + floorPlanMark("B").fingerprint + ",0,1,1,").toUtf8()))
        << csv.toStdString();
    // The menus offer the plans of the range, and the revisions of the one chosen.
    const QByteArray page = ask(QStringLiteral("/"), range + QStringLiteral("&plan=PX-500")).body;
    EXPECT_TRUE(page.contains("<option value=\"PX-500\" selected=\"selected\">PX-500</option>"));
    EXPECT_TRUE(
        page.contains("<select name=\"revision\" id=\"filter-revision\"><option value=\"\">all</option>"
                      "<option value=\"A\">A</option><option value=\"B\">B</option></select>"));
    // Without a chosen plan the page has no revision menu at all, rather than an empty one.
    EXPECT_FALSE(ask(QStringLiteral("/"), range).body.contains("filter-revision"));
}

// A list pages through every failing attempt one row at a time, the same rows as one long page,
// and the stand filter keeps only that stand's attempts.
TEST_F(FloorApi, UnitListsPageThroughEveryFailingAttempt) {
    // Follows the pages from the given start and collects "serial@stand" for each row. The request
    // is taken by value, so moving its start key forward doesn't change the caller's, which is
    // used again with other settings.
    const auto walk = [&](UnitListAsk ask) {
        QStringList serials;
        // Four rows at one per page end well before 20. The bound turns a key that never advances
        // into a failure instead of an endless loop.
        for (int pages = 0; pages < 20; ++pages) {
            const UnitList page = queries->units(ask);
            for (const UnitListRow &r : page.rows)
                serials << r.serial + QLatin1Char('@') + r.stand;
            if (page.next.isEmpty()) return serials;
            // The key names the row to continue after, so each page depends on the one before it
            // and the pages can't be fetched out of order.
            ask.after = UnitListKey::of(page.next);
        }
        ADD_FAILURE() << "the pages never ended";
        return serials;
    };
    UnitListAsk ask{{QDate(2026, 5, 4), QDate(2026, 5, 6), {}}, {}, QStringLiteral("KHX"),
                    QStringLiteral("+12V1 regulation"),         {}, 1};
    // The list is of attempts, not units: SN-3 failed the check on the 4th and on the 5th and
    // stands here twice, while the Pareto counts it once.
    const QStringList all{QStringLiteral("SN-2@Stand 1"), QStringLiteral("SN-3@Stand 2"),
                          QStringLiteral("SN-3@Stand 2"), QStringLiteral("SN-5@Stand 2")};
    EXPECT_EQ(walk(ask), all);
    ask.pageSize = 50;
    EXPECT_EQ(walk(ask), all);
    ask.pageSize = 1;
    ask.filter.stand = QStringLiteral("Stand 2");
    // Dropping the first entry leaves out SN-2, the only one of the four from Stand 1.
    EXPECT_EQ(walk(ask), all.mid(1));
    // The route's rows carry the measured value and the limit; a bad keyset is refused.
    const QJsonObject listed =
        api(QStringLiteral("/api/units"),
            QStringLiteral("from=2026-05-04&to=2026-05-06&test=KHX&name=%2B12V1%20regulation"));
    ASSERT_EQ(listed[QStringLiteral("rows")].toArray().size(), 4);
    EXPECT_EQ(listed[QStringLiteral("rows")][0][QStringLiteral("limit")].toString(), QStringLiteral("limit"));
    EXPECT_TRUE(listed[QStringLiteral("next")].isNull());
    // The local variable ask hides the fixture's method of the same name, hence the qualified
    // call.
    EXPECT_EQ(FloorApi::ask(QStringLiteral("/api/units"), QStringLiteral("after=nonsense")).status, 400);
}

TEST_F(FloorApi, CapabilityFromMeasurementsWeakestFirst) {
    // The six ATX-A attempts in the range supply the values. SN-6's attempt of the 1st, with 10.0
    // V and 90 mV, would shift every figure below if it were let in.
    const QJsonObject t =
        api(QStringLiteral("/api/capability"), QStringLiteral("model=ATX-A&from=2026-05-04&to=2026-05-06"));
    const QJsonArray rows = t[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 3);
    // Noise 30/40 against 50 mV, upper limit only: σ √30, Cpk 15 / 3√30.
    EXPECT_EQ(rows[0][QStringLiteral("name")].toString(), QStringLiteral("+5V highest noise"));
    EXPECT_TRUE(rows[0][QStringLiteral("low")].isNull());
    // Three readings of 30 and three of 40 have mean 35 and squared deviations of 6 × 25 = 150.
    // Dividing by n - 1 = 5 gives 30, so sigma is the sample deviation.
    EXPECT_NEAR(rows[0][QStringLiteral("sigma")].toDouble(), std::sqrt(30.0), 1e-9);
    EXPECT_NEAR(rows[0][QStringLiteral("cpk")].toDouble(), 15.0 / (3 * std::sqrt(30.0)), 1e-9);
    EXPECT_EQ(rows[0][QStringLiteral("grade")].toString(), QStringLiteral("poor"));
    EXPECT_EQ(rows[1][QStringLiteral("n")].toInt(), 6);
    EXPECT_NEAR(rows[1][QStringLiteral("mean")].toDouble(), 12.0, 1e-9);
    // The voltages are 11.9, 12.0 and 12.1, twice each: the squared deviations sum to 0.04, and
    // 0.04 / 5 = 0.008. Both limits, 11.4 and 12.6, lie 0.6 from the mean, and Cpk is about 2.24.
    EXPECT_NEAR(rows[1][QStringLiteral("cpk")].toDouble(), 0.6 / (3 * std::sqrt(0.008)), 1e-6);
    EXPECT_EQ(rows[1][QStringLiteral("grade")].toString(), QStringLiteral("capable"));
    EXPECT_EQ(rows[2][QStringLiteral("name")].toString(), QStringLiteral("PWR_OK delay")); // n = 1
    // One reading has no spread, so there is no Cpk. Such a row comes after those that have one,
    // although the order is weakest first.
    EXPECT_TRUE(rows[2][QStringLiteral("cpk")].isNull());
    // The model list covers the range and not the chosen model. ATX-C is in it though its record
    // holds no measurements.
    EXPECT_EQ(t[QStringLiteral("models")].toArray().size(), 3);
}

TEST_F(FloorApi, ControlChartInTimeOrderUnderTheRowsLimits) {
    // A chart is picked by model, test, name, unit and both limits. Leaving out low asks for the
    // group that has no lower limit, as the noise was recorded.
    const QJsonObject c =
        api(QStringLiteral("/api/chart"),
            QStringLiteral("model=ATX-A&test=Noise&name=%2B5V%20highest%20noise&unit=mV&high=50"
                           "&from=2026-05-04&to=2026-05-06"));
    QStringList serials;
    for (const QJsonValue &p : c[QStringLiteral("points")].toArray())
        serials << p[QStringLiteral("serial")].toString();
    // Time order interleaves the serials: the three first attempts on the 4th, two retests on the
    // 5th, then SN-6 on the 6th. Sorting by serial would put SN-2's two points together.
    EXPECT_EQ(serials, (QStringList{"SN-1", "SN-2", "SN-3", "SN-2", "SN-3", "SN-6"}));
    EXPECT_NEAR(c[QStringLiteral("capability")][QStringLiteral("mean")].toDouble(), 35.0, 1e-9);
    // The same name under other limits is another group: nothing here has a lower limit of 10.
    const QJsonObject other = api(QStringLiteral("/api/chart"),
                                  QStringLiteral("model=ATX-A&test=Noise&name=%2B5V%20highest%20noise&unit=mV"
                                                 "&low=10&high=50&from=2026-05-04&to=2026-05-06"));
    EXPECT_TRUE(other[QStringLiteral("points")].toArray().isEmpty());
}

TEST_F(FloorApi, UnitShowsEveryAttemptWithItsChecks) {
    // The request has no range, and attempts come oldest first: SN-6's failure of the 1st, then
    // its pass of the 6th.
    const QJsonArray attempts =
        api(QStringLiteral("/api/unit"), QStringLiteral("serial=SN-6"))[QStringLiteral("attempts")].toArray();
    ASSERT_EQ(attempts.size(), 2); // the one before any range too
    EXPECT_EQ(attempts[0][QStringLiteral("verdict")].toString(), QStringLiteral("FAIL"));
    EXPECT_EQ(attempts[0][QStringLiteral("checks")][0][QStringLiteral("name")].toString(),
              QStringLiteral("Efficiency at 50 %"));
    EXPECT_EQ(attempts[1][QStringLiteral("verdict")].toString(), QStringLiteral("PASS"));
    // An unknown serial is answered with a 200 and an empty list, not with a 404.
    EXPECT_TRUE(api(QStringLiteral("/api/unit"), QStringLiteral("serial=nobody"))[QStringLiteral("attempts")]
                    .toArray()
                    .isEmpty());
}

TEST_F(FloorApi, DataFileIsServedWholeOrNotAtAll) {
    // Ids are given out by the database, so they are looked up by serial through the unit route
    // rather than written down. The id is that of the serial's oldest attempt.
    const auto idOf = [this](const char *serial) {
        return api(QStringLiteral("/api/unit"),
                   QStringLiteral("serial=") +
                       QString::fromUtf8(serial))[QStringLiteral("attempts")][0][QStringLiteral("id")]
            .toInteger();
    };
    const FloorAnswer whole = ask(QStringLiteral("/unit/data"), QStringLiteral("id=%1").arg(idOf("SN-1")));
    EXPECT_EQ(whole.status, 200);
    // The record stores the file compressed and the route returns it unpacked, equal byte for
    // byte. Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole file.
    EXPECT_TRUE(whole.body == sampleDataFile(1));
    EXPECT_EQ(whole.disposition, QByteArray("attachment; filename=\"SN-1.dat\""));
    // A few bytes that are no data file, a blob claiming 4 GB, a key that is not there, no key.
    const QString hostile = QStringLiteral("%3Cscript%3Ealert(1)%3C%2Fscript%3E");
    // A well-formed id with no usable file behind it gives 404, and an id that isn't a number
    // gives 400.
    for (const auto &[query, status] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("id=%1").arg(idOf("SN-2")), 404},
             {QStringLiteral("id=%1").arg(
                  api(QStringLiteral("/api/unit"),
                      QStringLiteral("serial=") +
                          hostile)[QStringLiteral("attempts")][0][QStringLiteral("id")]
                      .toInteger()),
              404},
             {QStringLiteral("id=999999"), 404},
             {QStringLiteral("id=abc"), 400}})
        EXPECT_EQ(ask(QStringLiteral("/unit/data"), query).status, status) << query.toStdString();
}

TEST_F(FloorApi, StandsShowTheirLastRecordAndTodaysYield) {
    const QJsonArray stands = api(QStringLiteral("/api/stands"))[QStringLiteral("stands")].toArray();
    ASSERT_EQ(stands.size(), 4); // one of them only reported its outbox
    std::map<QString, QJsonObject> by;
    for (const QJsonValue &s : stands)
        by[s[QStringLiteral("stand")].toString()] = s.toObject();
    // SN-6's retest at 09:00 on the 6th is the newest record of Stand 1; its failure there on the
    // 1st must not be the one shown.
    EXPECT_EQ(by[QStringLiteral("Stand 1")][QStringLiteral("last_serial")].toString(),
              QStringLiteral("SN-6"));
    EXPECT_EQ(by[QStringLiteral("Stand 2")][QStringLiteral("last_verdict")].toString(),
              QStringLiteral("FAIL"));
    // Today's attempts at Stand 2 and Stand 1 are retests of units first tested before today.
    for (const char *stand : {"Stand 1", "Stand 2"}) {
        EXPECT_EQ(by[QLatin1String(stand)][QStringLiteral("today")][QStringLiteral("units")].toInt(), 0);
        // The retests are SN-6's on Stand 1 and SN-5's on Stand 2, the only attempt each stand
        // made today.
        EXPECT_EQ(by[QLatin1String(stand)][QStringLiteral("today")][QStringLiteral("retests")].toInt(), 1);
    }
    // JSON carries the serial exactly as stored; escaping for HTML is left to the pages.
    EXPECT_EQ(by[HostileStand][QStringLiteral("last_serial")].toString(), HostileSerial);
}

TEST_F(FloorApi, StandsShowWhatTheirOutboxLastReported) {
    std::map<QString, QJsonObject> by;
    for (const QJsonValue &s : api(QStringLiteral("/api/stands"))[QStringLiteral("stands")].toArray())
        by[s[QStringLiteral("stand")].toString()] = s.toObject();
    EXPECT_TRUE(by[QStringLiteral("Stand 1")][QStringLiteral("outbox")].isNull());
    const QJsonObject stand2 = by[QStringLiteral("Stand 2")][QStringLiteral("outbox")].toObject();
    EXPECT_EQ(stand2[QStringLiteral("refused")].toInt(), 1);
    // Both of Stand 2's reports carry the same time, so the one recorded last has to win: 0
    // waiting and 1 refused, not the earlier 3 waiting.
    EXPECT_EQ(stand2[QStringLiteral("waiting")].toInt(), 0); // the later report
    EXPECT_EQ(stand2[QStringLiteral("reason")].toString(), RefusalReason);
    EXPECT_EQ(by[QStringLiteral("Stand 9")][QStringLiteral("outbox")][QStringLiteral("waiting")].toInt(), 2);
    // Stand 9 has an outbox report but no recorded unit. It is listed all the same, with an empty
    // last serial.
    EXPECT_EQ(by[QStringLiteral("Stand 9")][QStringLiteral("last_serial")].toString(), QString());

    const QString page = QString::fromUtf8(ask(QStringLiteral("/stands")).body);
    // Cuts one stand's table row out of the page, so that a text found in it can't come from
    // another stand. A stand that isn't there gives an empty string, which fails the checks below.
    const auto row = [&](const QString &stand) {
        const qsizetype from = page.indexOf(QStringLiteral("<tr data-key=\"%1\">").arg(stand));
        return from < 0 ? QString() : page.mid(from, page.indexOf(QStringLiteral("</tr>"), from) - from);
    };
    EXPECT_TRUE(row(QStringLiteral("Stand 2")).contains(QLatin1String(">1 refused<"))) << row("Stand 2");
    EXPECT_TRUE(row(QStringLiteral("Stand 2")).contains(QLatin1String("&lt;img src=x"))) << row("Stand 2");
    EXPECT_TRUE(row(QStringLiteral("Stand 9")).contains(QLatin1String(">2 waiting<"))) << row("Stand 9");
    EXPECT_TRUE(row(QStringLiteral("Stand 1")).contains(QLatin1String(">not reported<"))) << row("Stand 1");
}

TEST_F(FloorApi, PagesEscapeDatabaseTextAndRefuseWhatNamesNothing) {
    // The markup comes from three recorded texts: the serial holds the script tag, the stand the
    // bold tag, and a check name and the refusal reason the image tag. The hostile record is of
    // today, so range=today includes it.
    for (const auto &[path, query] :
         std::vector<std::pair<QString, QString>>{{"/", "range=today"},
                                                  {"/stands", ""},
                                                  {"/unit", "serial=%3Cscript%3Ealert(1)%3C%2Fscript%3E"}}) {
        const FloorAnswer a = ask(path, query);
        EXPECT_EQ(a.status, 200) << path.toStdString();
        EXPECT_FALSE(a.body.contains("<script>")) << path.toStdString();
        EXPECT_FALSE(a.body.contains("<b>3</b>")) << path.toStdString();
        EXPECT_FALSE(a.body.contains("<img")) << path.toStdString();
    }
    // The escaped serial has to be on the page, which shows that the tag is absent above because
    // it was escaped and not because the serial was left out.
    EXPECT_TRUE(ask(QStringLiteral("/unit"), QStringLiteral("serial=%3Cscript%3Ealert(1)%3C%2Fscript%3E"))
                    .body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // A known path with a missing, malformed or contradictory parameter gives 400, such as a range
    // that ends before it starts or a limit that isn't a number. Only the unknown path gives 404.
    for (const auto &[path, query, status] : std::vector<std::tuple<QString, QString, int>>{
             {"/", "range=week", 400},
             {"/api/overview", "from=2026-05-06&to=2026-05-01", 400},
             {"/api/chart", "model=ATX-A", 400},
             {"/api/chart", "model=ATX-A&name=x&low=abc", 400},
             {"/api/unit", "", 400},
             {"/admin", "", 404}})
        EXPECT_EQ(ask(path, query).status, status) << path.toStdString() << "?" << query.toStdString();
}

TEST_F(FloorApi, PlansListEveryRevisionAndWhatChangedKeyByKey) {
    const QJsonArray plans = api(QStringLiteral("/api/plans"))[QStringLiteral("plans")].toArray();
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0][QStringLiteral("revision")].toString(), "A");
    EXPECT_EQ(plans[1][QStringLiteral("revision")].toString(), "B");
    EXPECT_EQ(plans[1][QStringLiteral("fingerprint")].toString().size(), 64);
    EXPECT_FALSE(plans[1][QStringLiteral("published_at")].toString().isEmpty());

    const QByteArray page = ask(QStringLiteral("/plans")).body;
    EXPECT_TRUE(page.contains("id=\"nav-plans\"")) << page.toStdString();
    EXPECT_EQ(page.count("<tr data-key="), 2);
    // The link's ampersands are written as &amp; because they stand inside an HTML attribute.
    EXPECT_TRUE(page.contains("href=\"/plans/diff?name=PX-500&amp;from=A&amp;to=B\"")) << page.toStdString();
    EXPECT_EQ(ask(QStringLiteral("/csv/plans")).body.count('\n'), 3); // header and two revisions

    const QJsonArray changes = api(QStringLiteral("/api/plans/diff"),
                                   QStringLiteral("name=PX-500&from=A&to=B"))[QStringLiteral("changes")]
                                   .toArray();
    // Each change becomes one line, "change section.key old>new", with a dash where a side has no
    // string value, as for an added or a removed key.
    QStringList seen;
    for (const QJsonValue &c : changes)
        seen << c[QStringLiteral("change")].toString() + QLatin1Char(' ') +
                    c[QStringLiteral("section")].toString() + QLatin1Char('.') +
                    c[QStringLiteral("key")].toString() + QLatin1Char(' ') +
                    c[QStringLiteral("old")].toString(QStringLiteral("-")) + QLatin1Char('>') +
                    c[QStringLiteral("new")].toString(QStringLiteral("-"));
    // Unchanged keys such as Plan.Codes are left out. Additions come last: PSU.Model ends the list
    // although its section stands before Tresholds in revision B's text.
    EXPECT_EQ(seen, (QStringList{"changed Plan.Revision A>B", "changed Tresholds.Vmax4 12.6>12.4",
                                 "removed Tresholds.Vmin4 11.4>-", "added PSU.Model -><b>PX</b>"}));
    const QByteArray diff =
        ask(QStringLiteral("/plans/diff"), QStringLiteral("name=PX-500&from=A&to=B")).body;
    EXPECT_TRUE(diff.contains("&lt;b&gt;PX&lt;/b&gt;")) << diff.toStdString();
    EXPECT_FALSE(diff.contains("<b>PX"));

    // A revision or plan that was never published gives 404; leaving out one of the two revisions
    // gives 400.
    for (const auto &[query, status] : std::vector<std::pair<QString, int>>{
             {"name=PX-500&from=A&to=Z", 404}, {"name=Other&from=A&to=B", 404}, {"name=PX-500&from=A", 400}})
        EXPECT_EQ(ask(QStringLiteral("/api/plans/diff"), query).status, status) << query.toStdString();
}

// Tries a change to the rows and a change to the schema directly on the floor's own connection,
// past the routes. Both have to be refused by the database itself, on every engine.
TEST_F(FloorApi, TheConnectionCannotWrite) {
    QSqlQuery q(db->connection());
    EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM units")));
    EXPECT_FALSE(q.exec(QStringLiteral("CREATE TABLE x (a INTEGER)")));
}

} // namespace korvane::test
