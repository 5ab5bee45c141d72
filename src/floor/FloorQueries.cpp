#include "floor/FloorQueries.h"

#include "history/HistoryError.h"
#include "history/Schema.h"
#include "results/DataFileFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>

namespace korvane {

namespace {

// Runs a prepared statement with its values bound in order; throws with the server's reason.
QSqlQuery run(QSqlDatabase &db, const QString &where, const QString &sql, const QVariantList &values) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw HistoryError(databaseErrorText(where, q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) throw HistoryError(databaseErrorText(where, q.lastError()));
    return q;
}

std::optional<double> optionalDouble(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// Each serial's first and latest judged attempt per group in one pass: recorded_at has a fixed
// width, so the least "recorded_at || verdict" carries the first attempt's verdict after it, in
// both engines and without window functions (three times slower in SQLite). INCOMPLETE records
// never stand in for a verdict. `key` is the group's expression over one serial's records and
// `group` what those records are grouped by besides the serial.
//
// Grouped by the serial first, so a year's pass walks units_serial_floor in order and aggregates as
// it goes rather than hashing half a million groups.
QString yieldSql(const QString &key, const QString &group) {
    return QStringLiteral(
               "SELECT k, COUNT(*), COUNT(first_judged), SUM(attempts),"
               " SUM(CASE WHEN SUBSTR(first_judged, 25) = 'PASS' THEN 1 ELSE 0 END),"
               " SUM(CASE WHEN SUBSTR(last_judged, 25) = 'PASS' THEN 1 ELSE 0 END), SUM(inc)"
               " FROM (SELECT %1 AS k, serial, COUNT(*) AS attempts,"
               " SUM(CASE WHEN verdict = 'INCOMPLETE' THEN 1 ELSE 0 END) AS inc,"
               " MIN(CASE WHEN verdict <> 'INCOMPLETE' THEN recorded_at || verdict END) AS first_judged,"
               " MAX(CASE WHEN verdict <> 'INCOMPLETE' THEN recorded_at || verdict END) AS last_judged"
               " FROM units WHERE recorded_at >= ? AND recorded_at < ? GROUP BY serial%2) p GROUP BY k ORDER "
               "BY k")
        .arg(key, group.isEmpty() ? QString() : QStringLiteral(", ") + group);
}

} // namespace

std::vector<YieldCounts> FloorQueries::yields(YieldKey key, const DateRange &range) {
    // The day of a serial is the day of its first record in the range, so a retest the next day
    // does not count the unit twice.
    static const std::map<YieldKey, std::pair<QString, QString>> keys{
        {YieldKey::Model, {QStringLiteral("model"), QStringLiteral("model")}},
        {YieldKey::Stand, {QStringLiteral("stand"), QStringLiteral("stand")}},
        {YieldKey::FirstDay, {QStringLiteral("SUBSTR(MIN(recorded_at), 1, 10)"), QString()}}};
    const auto &[expression, group] = keys.at(key);
    QSqlQuery q = run(db_, where_, yieldSql(expression, group), {range.fromText(), range.toText()});
    std::vector<YieldCounts> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                       q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
    return out;
}

Overview FloorQueries::overview(const DateRange &range) {
    Overview o{range,
               {},
               yields(YieldKey::Model, range),
               yields(YieldKey::Stand, range),
               yields(YieldKey::FirstDay, range),
               {}};
    // Each serial counts on one day only, so the days add up to the range, one pass fewer.
    for (const YieldCounts &day : o.days) {
        o.total.units += day.units;
        o.total.judgedUnits += day.judgedUnits;
        o.total.attempts += day.attempts;
        o.total.firstPass += day.firstPass;
        o.total.finalPass += day.finalPass;
        o.total.incomplete += day.incomplete;
    }
    o.total.key = range.label;
    QSqlQuery q = run(db_, where_,
                      QStringLiteral("SELECT c.test, c.name, COUNT(DISTINCT u.serial) FROM units u"
                                     " JOIN checks c ON c.unit_id = u.id"
                                     " WHERE u.recorded_at >= ? AND u.recorded_at < ? AND c.result = 'FAIL'"
                                     " GROUP BY c.test, c.name"),
                      {range.fromText(), range.toText()});
    std::vector<FailureCount> failures;
    while (q.next())
        failures.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    o.pareto = paretoOf(std::move(failures));
    return o;
}

CapabilityTable FloorQueries::capability(const QString &model, const DateRange &range) {
    CapabilityTable t{range, model, {}, {}};
    QSqlQuery models =
        run(db_, where_, QStringLiteral("SELECT DISTINCT model FROM units ORDER BY model"), {});
    while (models.next())
        t.models.push_back(models.value(0).toString());
    if (t.model.isEmpty() && !t.models.empty()) t.model = t.models.front();
    QSqlQuery q = run(db_, where_,
                      QStringLiteral("SELECT m.test, m.name, m.unit, m.low, m.high, COUNT(*), SUM(m.value),"
                                     " SUM(m.value * m.value), MIN(m.value), MAX(m.value)"
                                     " FROM units u JOIN measurements m ON m.unit_id = u.id"
                                     " WHERE u.model = ? AND u.recorded_at >= ? AND u.recorded_at < ?"
                                     " GROUP BY m.test, m.name, m.unit, m.low, m.high"),
                      {t.model, range.fromText(), range.toText()});
    while (q.next())
        t.rows.push_back(capabilityOf({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       optionalDouble(q.value(3)), optionalDouble(q.value(4)),
                                       q.value(5).toLongLong(), q.value(6).toDouble(), q.value(7).toDouble(),
                                       q.value(8).toDouble(), q.value(9).toDouble()}));
    sortWeakestFirst(t.rows);
    return t;
}

ControlChart FloorQueries::chart(const QString &model, const Capability &which, const DateRange &range) {
    // A missing limit is its own group: IS NULL rather than a bound NULL, which never equals.
    QString sql = QStringLiteral("SELECT u.recorded_at, u.serial, m.value FROM units u"
                                 " JOIN measurements m ON m.unit_id = u.id"
                                 " WHERE u.model = ? AND m.test = ? AND m.name = ? AND m.unit = ?"
                                 " AND u.recorded_at >= ? AND u.recorded_at < ?");
    QVariantList values{model, which.test, which.name, which.unit, range.fromText(), range.toText()};
    for (const auto &[column, limit] : {std::pair{"m.low", which.low}, std::pair{"m.high", which.high}}) {
        sql += QStringLiteral(" AND %1 %2")
                   .arg(QLatin1String(column), limit ? QStringLiteral("= ?") : QStringLiteral("IS NULL"));
        if (limit) values << *limit;
    }
    QSqlQuery q = run(db_, where_, sql + QStringLiteral(" ORDER BY u.recorded_at, u.id, m.seq"), values);
    ControlChart chart{range, model, {}, {}};
    MeasurementMoments moments{which.test, which.name, which.unit, which.low, which.high};
    while (q.next()) {
        chart.points.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
        addValue(moments, chart.points.back().value);
    }
    chart.capability = capabilityOf(moments);
    return chart;
}

UnitHistory FloorQueries::unit(const QString &serial) {
    UnitHistory u{serial, {}};
    QSqlQuery q = run(db_, where_,
                      QStringLiteral("SELECT id, recorded_at, model, stand, operator, verdict FROM units"
                                     " WHERE serial = ? ORDER BY recorded_at, id"),
                      {serial});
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
    }
    QSqlQuery checks =
        run(db_, where_,
            QStringLiteral("SELECT c.unit_id, c.test, c.name, c.limit_text, c.measured, c.result"
                           " FROM units u JOIN checks c ON c.unit_id = u.id"
                           " WHERE u.serial = ? ORDER BY c.unit_id, c.seq"),
            {serial});
    while (checks.next()) {
        const auto at = index.find(checks.value(0).toLongLong());
        if (at == index.end()) continue;
        u.attempts[at->second].checks.push_back({checks.value(1).toString(), checks.value(2).toString(),
                                                 checks.value(3).toString(), checks.value(4).toString(),
                                                 checks.value(5).toString()});
    }
    return u;
}

std::optional<StoredDataFile> FloorQueries::dataFile(qint64 id) {
    QSqlQuery q = run(db_, where_, QStringLiteral("SELECT serial, data FROM units WHERE id = ?"), {id});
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
    QSqlQuery q =
        run(db_, where_,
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
    for (const YieldCounts &y : yields(YieldKey::Stand, today))
        for (StandRow &row : out)
            if (row.stand == y.key) row.today = y;
    addOutboxReports(out);
    return out;
}

void FloorQueries::addOutboxReports(std::vector<StandRow> &stands) {
    if (schemaVersion(db_) < StandOutboxSchemaVersion) return;
    QSqlQuery q =
        run(db_, where_,
            QStringLiteral("SELECT s.stand, s.reported_at, s.waiting, s.refused, s.reason"
                           " FROM stand_outbox s JOIN (SELECT stand, MAX(id) AS id FROM stand_outbox"
                           " GROUP BY stand) latest ON latest.id = s.id ORDER BY s.stand"),
            {});
    while (q.next()) {
        const QString stand = q.value(0).toString();
        const StandOutbox report{q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                                 q.value(4).toString()};
        const auto row =
            std::find_if(stands.begin(), stands.end(), [&](const StandRow &r) { return r.stand == stand; });
        // A stand whose every record was refused has no record to show, but its report counts.
        if (row == stands.end())
            stands.push_back({stand, {}, {}, {}, {stand}, report});
        else
            row->outbox = report;
    }
}

} // namespace korvane
