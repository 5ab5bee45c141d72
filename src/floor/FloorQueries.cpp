/*
 * Answers the floor's questions from the units, measurements, checks, plans and stand_outbox
 * tables of one database, with SQL run through boundQuery. Yields take another path: they are
 * computed from an in-memory ledger that several FloorQueries objects may share, which yields()
 * brings up to date under the ledger's mutex before it reads it. choices() reads the same ledger
 * as it stands, so it reflects the rows seen by the last call that went through yields(), such as
 * overview() or stands(). Filters become SQL text and bound values together in narrowing(), so in
 * each statement the values must be listed in the order of their question marks. capability() is
 * the longest path: it picks a model, sums moments per group of test, name, unit and limits, then
 * walks the values in time order for run signals.
 */
#include "floor/FloorQueries.h"

#include "history/BoundQuery.h"
#include "history/PlanColumns.h"
#include "history/Schema.h"
#include "results/DataFileFormat.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace korvane {

namespace {

// Without the null test a missing limit would read as 0.0, since QVariant converts NULL to zero,
// and be taken for a real limit of 0.
std::optional<double> optionalDouble(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// A value another writer stored as text ("NaN") or as a non-finite number falls outside any
// finite span in both engines (text sorts after numbers in SQLite; NaN after all in PostgreSQL).
const char *const Finite = "m.value BETWEEN -1.7e308 AND 1.7e308";

} // namespace

// The filter's stand, operator and plan, and its model when asked, as conditions on the units
// `u`; their values are what to bind after the statement's own. A database from before the plans
// holds no unit judged by one.
QString FloorQueries::narrowing(const FloorFilter &filter, bool withModel, QVariantList &values) {
    // Text and values grow together: an empty filter field adds neither. With stand "A" and no
    // operator the result is " AND u.stand = ?" and one value, "A". The column names put into the
    // text are the literals below; what the filter holds only goes in as bound values.
    QString out;
    const auto add = [&](const char *column, const QString &value) {
        if (value.isEmpty()) return;
        out += QStringLiteral(" AND u.%1 = ?").arg(QLatin1String(column));
        values << value;
    };
    if (withModel) add("model", filter.model);
    add("stand", filter.stand);
    add("operator", filter.operatorName);
    // Naming a plan column the table lacks would make the whole statement fail, so a condition
    // that is never true takes its place. The return comes before the plan values are appended, so
    // the values still match the question marks.
    if ((!filter.plan.isEmpty() || !filter.revision.isEmpty()) && !planColumns())
        return out + QStringLiteral(" AND 1 = 0");
    add("plan_name", filter.plan);
    add("plan_revision", filter.revision);
    return out;
}

// Once there, the columns stay: an upgrade adds them while the floor runs, and rows recorded
// before it read as judged by the stand's own settings either way.
bool FloorQueries::planColumns() {
    // Only a yes is remembered. A no is asked again on the next call, which is how columns added
    // while the floor runs are noticed.
    if (!planColumns_) planColumns_ = hasPlanColumns(db_);
    return planColumns_;
}

// The lock is held through refresh and computation, so no other user of the shared ledger sees it
// half filled. The mutex is not recursive: code that already holds it must not call this.
YieldSummary FloorQueries::yields(const DateRange &range, const FloorFilter &filter) {
    const std::lock_guard lock(shared_->mutex);
    // Row keys only mean something within one database. Kept across a change of source, the old
    // lastId() would make the refresh skip rows of the new database with smaller keys.
    if (shared_->source != source_) {
        shared_->ledger.clear();
        shared_->source = source_;
    }
    refreshLedger(shared_->ledger);
    return shared_->ledger.yields(range, filter, calendar_.shifts);
}

// Expects the caller to hold the ledger's mutex. It appends rows above the last known key, then
// compares the table's row count with the ledger's. Say 5 and 7 were read and 6 commits later: the
// next read after 7 finds nothing, but the table counts 3 rows against 2 in memory, so the ledger
// is emptied and read again from the start.
void FloorQueries::refreshLedger(AttemptLedger &ledger) {
    // Rows come in key order, but a PostgreSQL transaction may commit a smaller key after a
    // larger one was read: when the count says a row was missed (or one was deleted), read all.
    const bool withPlan = planColumns();
    // withPlan is settled once for both reads, so the column list in the SELECT and the reading of
    // values 7 to 9 agree even if the columns appear in between. Without them each row gets an
    // empty PlanMark.
    const auto readFrom = [this, &ledger, withPlan](qint64 after) {
        QSqlQuery q = boundQuery(
            db_, where_,
            QStringLiteral("SELECT id, serial, model, stand, verdict, recorded_at, operator%1 FROM units"
                           " WHERE id > ? ORDER BY id")
                .arg(planColumnList(withPlan)),
            {after});
        while (q.next())
            ledger.add(
                {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                 withPlan ? PlanMark{q.value(7).toString(), q.value(8).toString(), q.value(9).toString()}
                          : PlanMark{}});
    };
    // On an unchanged table this reads no rows, so the usual cost of a refresh is this query and
    // the count.
    readFrom(ledger.lastId());
    QSqlQuery count = boundQuery(db_, where_, QStringLiteral("SELECT COUNT(*) FROM units"), {});
    if (count.next() && count.value(0).toULongLong() == ledger.size()) return;
    ledger.clear();
    readFrom(0);
}

// Takes the lock but does not refresh, so it costs no query. Rows recorded since the last yields()
// are not in the menus yet.
FilterChoices FloorQueries::choices(const DateRange &range, const QString &plan) {
    const std::lock_guard lock(shared_->mutex);
    return shared_->ledger.choices(range, plan);
}

// Combines two sources: the yields come from the ledger, while the ranking of failed checks is
// aggregated by the database. The lock is released when yields() returns, so the second query does
// not hold up other users of the ledger.
Overview FloorQueries::overview(const DateRange &range, const FloorFilter &filter) {
    // The local variable hides the method of the same name from its own initializer on, hence the
    // explicit this.
    YieldSummary yields = this->yields(range, filter);
    Overview o{range,
               yields.total,
               std::move(yields.models),
               std::move(yields.stands),
               std::move(yields.days),
               {},
               std::move(yields.shifts),
               std::move(yields.hours),
               std::move(yields.plans)};
    // The two ends of the range come first because their question marks precede the ones
    // narrowing() adds. The range is half open: a record exactly at toText() is left out, so
    // adjoining ranges count no record twice.
    QVariantList values{range.fromText(), range.toText()};
    const QString narrowed = narrowing(filter, true, values);
    // Counting distinct serials means a unit that failed the same check on three attempts adds 1,
    // not 3. Grouping by test and name keeps checks of the same name in different tests apart.
    QSqlQuery q =
        boundQuery(db_, where_,
                   QStringLiteral("SELECT c.test, c.name, COUNT(DISTINCT u.serial) FROM units u"
                                  " JOIN checks c ON c.unit_id = u.id"
                                  " WHERE u.recorded_at >= ? AND u.recorded_at < ? AND c.result = 'FAIL'") +
                       narrowed + QStringLiteral(" GROUP BY c.test, c.name"),
                   values);
    std::vector<FailureCount> failures;
    while (q.next())
        failures.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    o.pareto = paretoOf(std::move(failures));
    return o;
}

// The steps depend on each other: the model must be settled before the moments are summed, and the
// rows must exist before series facts can be matched to them.
CapabilityTable FloorQueries::capability(const QString &model, const DateRange &range,
                                         const FloorFilter &filter) {
    CapabilityTable t{range, model, {}, {}};
    // The models the filter's stand, operator and plan tested, so the first one has rows; with no
    // filter, one index step per model, as the stands: DISTINCT would walk every unit's entry.
    QVariantList narrowedBy;
    // The model is left out of the narrowing because this statement lists the models to choose
    // from. The range is not applied either, so a listed model may have no measurements in it.
    const QString narrowed = narrowing(filter, false, narrowedBy);
    // In the unfiltered form each recursion step asks for the smallest model above the previous
    // one. With models A and B it yields A, B and then NULL; the NULL ends the recursion, and the
    // outer WHERE drops it. On an empty table the first MIN is already NULL and the list is empty.
    QSqlQuery models = boundQuery(
        db_, where_,
        narrowed.isEmpty()
            ? QStringLiteral("WITH RECURSIVE s (model) AS (SELECT MIN(model) FROM units UNION ALL"
                             " SELECT (SELECT MIN(u.model) FROM units u WHERE u.model > s.model) FROM s"
                             " WHERE s.model IS NOT NULL)"
                             " SELECT model FROM s WHERE model IS NOT NULL ORDER BY model")
            : QStringLiteral("SELECT DISTINCT u.model FROM units u WHERE 1 = 1") + narrowed +
                  QStringLiteral(" ORDER BY u.model"),
        narrowedBy);
    while (models.next())
        t.models.push_back(models.value(0).toString());
    if (t.model.isEmpty() && !t.models.empty()) t.model = t.models.front();
    // One pass of sums of deviations from the limits' centre, which a measurement lies near;
    // where that still loses digits, the exact two passes.
    std::vector<MeasurementMoments> rows = capabilityMoments(CapabilityPass::Shifted, t.model, range, filter);
    // One group marked with a negative n is enough to run the exact pass for the whole table,
    // which replaces all the rows rather than patching the marked ones.
    const bool exact =
        std::all_of(rows.begin(), rows.end(), [](const MeasurementMoments &m) { return m.n >= 0; });
    if (!exact) rows = capabilityMoments(CapabilityPass::TwoPass, t.model, range, filter);
    for (const MeasurementMoments &m : rows)
        t.rows.push_back(capabilityOf(m));
    addSeriesFacts(t, range, filter);
    sortWeakestFirst(t.rows);
    return t;
}

void FloorQueries::addSeriesFacts(CapabilityTable &t, const DateRange &range, const FloorFilter &filter) {
    // An empty table must not reach readSeriesFacts(), which indexes the rows and takes remainders
    // by their number.
    if (t.rows.empty()) return;
    // Units in time order from the model's index, each unit's values from the index that holds
    // them, with no sort of the values: their order within a unit only matters where one
    // measurement under one pair of limits comes twice in it, and then the sort by m.seq decides.
    if (!readSeriesFacts(t, range, filter, false)) readSeriesFacts(t, range, filter, true);
}

// Reads the values as one stream and deals them out to a series per table row, matching in memory
// on the same five keys the moments were grouped by. The table is written only after the last
// value was read, so a pass that gives up leaves nothing to undo.
bool FloorQueries::readSeriesFacts(CapabilityTable &t, const DateRange &range, const FloorFilter &filter,
                                   bool inRecordOrder) {
    QVariantList values{t.model, range.fromText(), range.toText()};
    const QString narrowed = narrowing(filter, false, values);
    QSqlQuery q =
        boundQuery(db_, where_,
                   QStringLiteral("SELECT u.id, m.test, m.name, m.unit, m.low, m.high, m.value, u.recorded_at"
                                  " FROM units u JOIN measurements m ON m.unit_id = u.id"
                                  " WHERE u.model = ? AND u.recorded_at >= ? AND u.recorded_at < ? AND ") +
                       QLatin1String(Finite) + narrowed +
                       (inRecordOrder ? QStringLiteral(" ORDER BY u.recorded_at, u.id, m.seq")
                                      : QStringLiteral(" ORDER BY u.recorded_at, u.id")),
                   values);
    // The values of one table row in time order, with the times of its first and last value.
    // lastUnit is the unit that supplied the latest value and exists to notice a second one from
    // the same unit.
    struct Series {
        std::vector<double> values;
        QString firstAt, lastAt;
        qint64 lastUnit = -1;
    };
    // One series per row; a unit's measurements come in the same order each time, so the row
    // after the last one found is nearly always the next. The unit's key says when its time
    // changes, so its text is read once a unit rather than once a value.
    std::vector<Series> series(t.rows.size());
    std::size_t next = 0;
    qint64 unitId = -1;
    QString unitAt;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // The statement orders by time and unit key, so a unit's rows arrive together and a
        // changed key means a new unit.
        if (id != unitId) {
            unitId = id;
            unitAt = q.value(7).toString();
        }
        const QString test = q.value(1).toString(), name = q.value(2).toString(),
                      unit = q.value(3).toString();
        const std::optional<double> low = optionalDouble(q.value(4)), high = optionalDouble(q.value(5));
        // Two absent limits compare equal here, as std::optional defines it, which matches how
        // GROUP BY puts NULL limits into one group.
        const auto same = [&](const Capability &c) {
            return c.name == name && c.test == test && c.unit == unit && c.low == low && c.high == high;
        };
        // The search starts at the expected row and wraps round. With 3 rows and next at 2 it
        // tries 2, 0 and 1, and after three misses stands at 2 again. Ending the loop therefore
        // does not prove a match, and the row is tested once more below.
        std::size_t at = next;
        for (std::size_t tried = 0; tried < t.rows.size() && !same(t.rows[at]); ++tried)
            at = (at + 1) % t.rows.size();
        if (!same(t.rows[at])) continue; // a row the table left out
        next = (at + 1) % t.rows.size();
        Series &s = series[at];
        // Without the sort by m.seq the order of two values from one unit is undefined, and run
        // rules depend on order. Giving up here makes addSeriesFacts() repeat the pass with the
        // sort; in that second pass repeats are accepted.
        if (s.lastUnit == id && !inRecordOrder) return false;
        s.lastUnit = id;
        s.values.push_back(q.value(6).toDouble());
        if (s.values.size() == 1) s.firstAt = unitAt;
        s.lastAt = unitAt;
    }
    // Rows whose values were all non-finite have an empty series and keep their default facts.
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        if (series[i].values.empty()) continue;
        t.rows[i].signalCount = int(individualsChartOf(series[i].values).found.size());
        t.rows[i].firstAt = series[i].firstAt;
        t.rows[i].lastAt = series[i].lastAt;
    }
    return true;
}

// Builds one of two statements whose first nine columns are the same: the five group keys, the
// count of finite values, the count of all values, the minimum and the maximum. From column 9 on,
// the shifted pass returns shift, sum and sum of squares, the two-pass form mean and squared
// deviations. Changing the shared head moves the column numbers read below.
std::vector<MeasurementMoments> FloorQueries::capabilityMoments(CapabilityPass pass, const QString &model,
                                                                const DateRange &range,
                                                                const FloorFilter &filter) {
    const QString from = QStringLiteral(" FROM units u JOIN measurements m ON m.unit_id = u.id");
    // The values of a single use of the WHERE clause; narrowing() appends the filter's to them
    // while the clause is built.
    QVariantList once{model, range.fromText(), range.toText()};
    const QString where = QStringLiteral(" WHERE u.model = ? AND u.recorded_at >= ? AND u.recorded_at < ?") +
                          narrowing(filter, false, once);
    const QString rows = from + where;
    const QString finite = QLatin1String(Finite);
    // A CASE without ELSE gives NULL for a non-finite value, and the aggregates skip NULL.
    // Filtering in WHERE instead would lose those rows from COUNT(*), and with it the number of
    // unusable values.
    const auto onlyFinite = [&](const QString &what) {
        return QStringLiteral("CASE WHEN ") + finite + QStringLiteral(" THEN ") + what +
               QStringLiteral(" END");
    };
    const QString groups = QStringLiteral(" GROUP BY m.test, m.name, m.unit, m.low, m.high");
    const QString head = QStringLiteral("SELECT m.test, m.name, m.unit, m.low, m.high, COUNT(") +
                         onlyFinite(QStringLiteral("1")) + QStringLiteral("), COUNT(*), MIN(") +
                         onlyFinite(QStringLiteral("m.value")) + QStringLiteral("), MAX(") +
                         onlyFinite(QStringLiteral("m.value")) + QStringLiteral("), ");
    QString sql;
    QVariantList values = once;
    if (pass == CapabilityPass::Shifted) {
        // If either limit is NULL, so is their sum, and COALESCE moves on to the limit that
        // exists, then to 0. Limits 4.5 and 5.5 give 5.0; a lower limit of 4.5 alone gives 4.5.
        const QString shift = QStringLiteral("COALESCE((m.low + m.high) / 2, m.low, m.high, 0)");
        // The shift is constant within a group, since the limits are group keys; MIN merely turns
        // it into an aggregate. Around 5.0 the values 5.01 and 5.03 add up to a sum of 0.04 and
        // squares of 0.001, small numbers that keep digits which the squares of the raw values,
        // about 25 each, would use up.
        sql = head + QStringLiteral("MIN(") + shift + QStringLiteral("), SUM(") +
              onlyFinite(QStringLiteral("m.value - ") + shift) + QStringLiteral("), SUM(") +
              onlyFinite(QStringLiteral("(m.value - ") + shift + QStringLiteral(") * (m.value - ") + shift +
                         QStringLiteral(")")) +
              QStringLiteral(")") + rows + groups;
    } else {
        // The mean first, then the squared deviations from it, matched on the group's keys.
        const QString nullSafe = QStringLiteral("COALESCE(m.%1, -1e308) = COALESCE(g.%1, -1e308)");
        // The inner query finds each group's mean and the outer one joins the measurements back to
        // it. Limits are joined through COALESCE because NULL = NULL is not true in SQL, and
        // groups lacking a limit would otherwise vanish from the result.
        sql = QStringLiteral("WITH g AS (SELECT m.test, m.name, m.unit, m.low, m.high, AVG(") +
              onlyFinite(QStringLiteral("m.value")) + QStringLiteral(") AS mean") + rows + groups +
              QStringLiteral(") ") + head + QStringLiteral("MIN(g.mean), SUM(") +
              onlyFinite(QStringLiteral("(m.value - g.mean) * (m.value - g.mean)")) + QStringLiteral(")") +
              from +
              QStringLiteral(" JOIN g ON m.test = g.test AND m.name = g.name AND m.unit = g.unit AND ") +
              nullSafe.arg(QLatin1String("low")) + QStringLiteral(" AND ") +
              nullSafe.arg(QLatin1String("high")) + where + groups;
        // The WHERE clause occurs twice in this statement, in the inner query and in the outer
        // one, so its values are bound twice in the same order.
        values << once;
    }
    QSqlQuery q = boundQuery(db_, where_, sql, values);
    std::vector<MeasurementMoments> out;
    while (q.next()) {
        MeasurementMoments m{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             optionalDouble(q.value(3)), optionalDouble(q.value(4))};
        m.n = q.value(5).toLongLong();
        // All rows of the group less the finite ones: 10 rows with 8 finite values give 2.
        m.notNumbers = q.value(6).toLongLong() - m.n;
        // In a group with no finite value the minimum and maximum are NULL and read as 0, so they
        // mean something only when n is above zero.
        m.min = q.value(7).toDouble();
        m.max = q.value(8).toDouble();
        if (pass == CapabilityPass::TwoPass) {
            m.mean = q.value(9).toDouble();
            m.squares = q.value(10).toDouble();
        } else if (!fromShiftedSums(m, q.value(9).toDouble(), q.value(10).toDouble(),
                                    q.value(11).toDouble())) {
            m.n = -1; // asks for the exact passes
        }
        out.push_back(m);
    }
    return out;
}

// Loads every value of one measurement and derives capability, individuals chart and time span
// from the same rows. The limits are matched for exact equality, so they must be the stored
// numbers, not rounded ones.
ControlChart FloorQueries::chart(const QString &model, const Capability &which, const DateRange &range,
                                 const FloorFilter &filter) {
    // A missing limit is its own group: IS NULL rather than a bound NULL, which never equals.
    QString sql = QStringLiteral("SELECT u.recorded_at, u.serial, m.value FROM units u"
                                 " JOIN measurements m ON m.unit_id = u.id"
                                 " WHERE u.model = ? AND m.test = ? AND m.name = ? AND m.unit = ?"
                                 " AND u.recorded_at >= ? AND u.recorded_at < ?");
    QVariantList values{model, which.test, which.name, which.unit, range.fromText(), range.toText()};
    // Each limit adds a question mark and a value, or IS NULL and no value, so the two stay in
    // step. With a low limit of 4.5 and no high one the text gains " AND m.low = ? AND m.high IS
    // NULL" and one value.
    for (const auto &[column, limit] : {std::pair{"m.low", which.low}, std::pair{"m.high", which.high}}) {
        sql += QStringLiteral(" AND %1 %2")
                   .arg(QLatin1String(column), limit ? QStringLiteral("= ?") : QStringLiteral("IS NULL"));
        if (limit) values << *limit;
    }
    sql += narrowing(filter, false, values);
    QSqlQuery q =
        boundQuery(db_, where_, sql + QStringLiteral(" ORDER BY u.recorded_at, u.id, m.seq"), values);
    ControlChart chart{range, model, {}, {}, {}, {}};
    MeasurementMoments moments{which.test, which.name, which.unit, which.low, which.high};
    while (q.next()) {
        // This statement does not filter on finite values. One that is no number goes to the
        // moments as NaN, while only finite values become points of the chart.
        bool number = false;
        const double value = q.value(2).toDouble(&number);
        addValue(moments, number ? value : std::numeric_limits<double>::quiet_NaN());
        if (number && std::isfinite(value))
            chart.points.push_back({q.value(0).toString(), q.value(1).toString(), value});
    }
    chart.capability = capabilityOf(moments);
    // The series is copied from the points, so position i in it is point i of the chart.
    std::vector<double> series;
    series.reserve(chart.points.size());
    for (const ChartPoint &p : chart.points)
        series.push_back(p.value);
    chart.individuals = individualsChartOf(series);
    // front() and back() need at least one point; without any, the capability keeps its default
    // times.
    if (!chart.points.empty()) {
        chart.capability.firstAt = chart.points.front().recordedAt;
        chart.capability.lastAt = chart.points.back().recordedAt;
    }
    chart.capability.signalCount = int(chart.individuals.found.size());
    // Neither the charted limits nor the filter are applied here, so the result shows each pair of
    // limits the measurement had in the range, ordered by first use. Its counts include non-finite
    // values.
    QSqlQuery periods = boundQuery(
        db_, where_,
        QStringLiteral("SELECT m.low, m.high, MIN(u.recorded_at), MAX(u.recorded_at), COUNT(*) FROM units u"
                       " JOIN measurements m ON m.unit_id = u.id"
                       " WHERE u.model = ? AND m.test = ? AND m.name = ? AND m.unit = ?"
                       " AND u.recorded_at >= ? AND u.recorded_at < ?"
                       " GROUP BY m.low, m.high ORDER BY MIN(u.recorded_at)"),
        {model, which.test, which.name, which.unit, range.fromText(), range.toText()});
    while (periods.next())
        chart.periods.push_back({optionalDouble(periods.value(0)), optionalDouble(periods.value(1)),
                                 periods.value(2).toString(), periods.value(3).toString(),
                                 periods.value(4).toLongLong()});
    return chart;
}

// Reverses text(). It splits at the last bar, so "a|b|7" gives the time "a|b" and the id 7. No
// bar, nothing before it, or a tail that is not a whole number gives nothing.
std::optional<UnitListKey> UnitListKey::of(const QString &text) {
    const qsizetype bar = text.lastIndexOf(QLatin1Char('|'));
    bool ok = false;
    const qint64 id = bar > 0 ? text.mid(bar + 1).toLongLong(&ok) : 0;
    if (!ok) return std::nullopt;
    return UnitListKey{text.left(bar), id};
}

UnitList FloorQueries::units(const UnitListAsk &ask) {
    UnitList out{ask.range, ask.test, ask.name, {}, {}};
    // The check's name alone decides the kind of list; a test without a name is not used as a
    // filter.
    const bool failures = !ask.name.isEmpty();
    // Both forms return eight columns in the same places, the second with empty texts for measured
    // value and limit, so one loop reads either.
    QString sql =
        failures ? QStringLiteral("SELECT u.id, u.serial, u.model, u.stand, u.recorded_at, u.verdict,"
                                  " c.measured, c.limit_text FROM units u JOIN checks c ON c.unit_id = u.id"
                                  " WHERE c.result = 'FAIL' AND c.test = ? AND c.name = ? AND")
                 : QStringLiteral("SELECT u.id, u.serial, u.model, u.stand, u.recorded_at, u.verdict,"
                                  " '', '' FROM units u WHERE");
    QVariantList values;
    if (failures) values << ask.test << ask.name;
    sql += QStringLiteral(" u.recorded_at >= ? AND u.recorded_at < ?");
    values << ask.range.fromText() << ask.range.toText();
    sql += narrowing(ask.filter, true, values);
    // The condition follows the ORDER BY: later times, or the same time with a larger id. After
    // (T, 42) the list goes on with id 43 at T, and does not lose attempts that share a timestamp
    // across a page break.
    if (ask.after) {
        sql += QStringLiteral(" AND (u.recorded_at > ? OR (u.recorded_at = ? AND u.id > ?))");
        values << ask.after->recordedAt << ask.after->recordedAt << ask.after->id;
    }
    // One row more than the page says whether another page follows.
    sql += QStringLiteral(" ORDER BY u.recorded_at, u.id LIMIT %1").arg(ask.pageSize + 1);
    QSqlQuery q = boundQuery(db_, where_, sql, values);
    while (q.next()) {
        // With a page size of 50 the statement asks for 51 rows. The 51st is not returned; its
        // arrival only proves that more follow, and the next key is taken from the 50th. The page
        // size must be at least 1, as back() needs a row.
        if (int(out.rows.size()) == ask.pageSize) {
            const UnitListRow &last = out.rows.back();
            out.next = UnitListKey{last.recordedAt, last.id}.text();
            break;
        }
        out.rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                            q.value(6).toString(), q.value(7).toString()});
    }
    return out;
}

// Uses two queries, attempts first and then all their checks, joined in memory by unit id. This
// avoids repeating the attempt's columns for each check and keeps attempts that have no checks. An
// unknown serial gives an empty history.
UnitHistory FloorQueries::unit(const QString &serial) {
    UnitHistory u{serial, {}};
    const bool withPlan = planColumns();
    QSqlQuery q =
        boundQuery(db_, where_,
                   QStringLiteral("SELECT id, recorded_at, model, stand, operator, verdict%1 FROM units"
                                  " WHERE serial = ? ORDER BY recorded_at, id")
                       .arg(planColumnList(withPlan)),
                   {serial});
    // Maps a unit id to its position in the attempts. Positions stay valid while the vector grows,
    // where pointers to its elements would not.
    std::map<qint64, std::size_t> index;
    while (q.next()) {
        index[q.value(0).toLongLong()] = u.attempts.size();
        u.attempts.push_back({q.value(0).toLongLong(),
                              q.value(1).toString(),
                              q.value(2).toString(),
                              q.value(3).toString(),
                              q.value(4).toString(),
                              q.value(5).toString(),
                              {}});
        if (withPlan) {
            Attempt &a = u.attempts.back();
            a.plan = {q.value(6).toString(), q.value(7).toString(), q.value(8).toString()};
        }
    }
    QSqlQuery checks =
        boundQuery(db_, where_,
                   QStringLiteral("SELECT c.unit_id, c.test, c.name, c.limit_text, c.measured, c.result"
                                  " FROM units u JOIN checks c ON c.unit_id = u.id"
                                  " WHERE u.serial = ? ORDER BY c.unit_id, c.seq"),
                   {serial});
    while (checks.next()) {
        const auto at = index.find(checks.value(0).toLongLong());
        // An attempt recorded between the two queries can show up here with checks but without an
        // entry in the index; its checks are skipped.
        if (at == index.end()) continue;
        u.attempts[at->second].checks.push_back({checks.value(1).toString(), checks.value(2).toString(),
                                                 checks.value(3).toString(), checks.value(4).toString(),
                                                 checks.value(5).toString()});
    }
    return u;
}

std::optional<StoredDataFile> FloorQueries::dataFile(qint64 id) {
    QSqlQuery q =
        boundQuery(db_, where_, QStringLiteral("SELECT serial, data FROM units WHERE id = ?"), {id});
    if (!q.next()) return std::nullopt;
    const auto bytes = inflateDataFile(q.value(1).toByteArray());
    if (!bytes) return std::nullopt;
    return StoredDataFile{q.value(0).toString(), *bytes};
}

std::vector<StandRow> FloorQueries::stands(const DateRange &today) {
    // The stands one index step each (a handful among a year of units), then each one's latest
    // record by (stand, recorded_at): no pass over every unit. Of two records in one millisecond
    // the later one counts.
    const QString latest =
        QStringLiteral("(SELECT u.%1 FROM units u WHERE u.stand = l.stand AND u.recorded_at = l.at"
                       " ORDER BY u.id DESC LIMIT 1)");
    // s lists the stands, l adds the latest time of each, and the two subqueries fetch serial and
    // verdict of the record at that time, the highest id winning a tie.
    QSqlQuery q =
        boundQuery(db_, where_,
                   QStringLiteral("WITH RECURSIVE s (stand) AS (SELECT MIN(stand) FROM units UNION ALL"
                                  " SELECT (SELECT MIN(u.stand) FROM units u WHERE u.stand > s.stand) FROM s"
                                  " WHERE s.stand IS NOT NULL),"
                                  " l (stand, at) AS (SELECT s.stand, (SELECT MAX(u.recorded_at) FROM units u"
                                  " WHERE u.stand = s.stand) FROM s WHERE s.stand IS NOT NULL)"
                                  " SELECT l.stand, l.at, %1, %2 FROM l ORDER BY l.stand")
                       .arg(latest.arg(QLatin1String("serial")), latest.arg(QLatin1String("verdict"))),
                   {});
    std::vector<StandRow> out;
    while (q.next()) {
        const QString stand = q.value(0).toString();
        out.push_back(
            {stand, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {stand}, {}});
    }
    // Stands without an attempt today are absent from the yields and keep their default counts.
    for (const YieldCounts &y : yields(today).stands)
        for (StandRow &row : out)
            if (row.stand == y.key) row.today = y;
    // Comes last because it may append rows: stands known only by their reports follow the others
    // instead of being sorted in by name.
    addOutboxReports(out);
    return out;
}

void FloorQueries::addOutboxReports(std::vector<StandRow> &stands) {
    // Below this schema version there is no report to read, and the rows keep their default
    // outbox.
    if (schemaVersion(db_) < StandOutboxSchemaVersion) return;
    // The latest report is the one with the highest id, not the latest reported_at, so a stand's
    // clock has no say in which one counts.
    QSqlQuery q =
        boundQuery(db_, where_,
                   QStringLiteral("SELECT s.stand, s.reported_at, s.waiting, s.refused, s.reason"
                                  " FROM stand_outbox s JOIN (SELECT stand, MAX(id) AS id FROM stand_outbox"
                                  " GROUP BY stand) latest ON latest.id = s.id ORDER BY s.stand"),
                   {});
    while (q.next()) {
        const QString stand = q.value(0).toString();
        const StandOutbox report{q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                                 q.value(4).toString()};
        // The lookup is repeated for each report, since an append may move the vector's storage
        // and invalidate earlier iterators.
        const auto row =
            std::find_if(stands.begin(), stands.end(), [&](const StandRow &r) { return r.stand == stand; });
        // A stand whose every record was refused has no record to show, but its report counts.
        if (row == stands.end())
            stands.push_back({stand, {}, {}, {}, {stand}, report});
        else
            row->outbox = report;
    }
}

// A database from before the plans has no table of them; the floor says none were published.
PlanList FloorQueries::plans() {
    PlanList out;
    // Lets the caller tell a database without the table from one whose table is empty: both give
    // no revisions, but published is false only for the first.
    out.published = db_.tables().contains(QStringLiteral("plans"));
    if (!out.published) return out;
    QSqlQuery q = boundQuery(db_, where_,
                             QStringLiteral("SELECT name, revision, fingerprint, published_at, published_by"
                                            " FROM plans ORDER BY name, id"),
                             {});
    while (q.next())
        out.revisions.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString()});
    return out;
}

std::optional<QString> FloorQueries::planContent(const QString &name, const QString &revision) {
    // Asked before the query, which would fail on a missing table; the caller gets the same
    // nothing as for an unknown revision.
    if (!db_.tables().contains(QStringLiteral("plans"))) return std::nullopt;
    QSqlQuery q =
        boundQuery(db_, where_, QStringLiteral("SELECT content FROM plans WHERE name = ? AND revision = ?"),
                   {name, revision});
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

} // namespace korvane
