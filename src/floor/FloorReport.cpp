/*
 * Loads one unit's record from the database and turns a loaded record into its PDF report. The
 * loader reads the units row, then its checks, then hands the record to loadJudged, and a failure
 * at any of these steps becomes a HistoryError. The report side needs no database: it restores the
 * stored data file, lays the recorded identity over it and draws the graphs from the restored
 * runs.
 */
#include "floor/FloorReport.h"

#include "floor/FloorQueries.h"
#include "history/HistoryError.h"
#include "history/JudgedRecord.h"
#include "operations/report/UnitRecordOf.h"
#include "report/ReportPdf.h"
#include "unit/TestParameters.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

namespace korvane {

namespace {

// Reverses checkResultText by comparing against its own output, so the spelling lives in one
// place. Text that matches none, the empty one included, reads as NotRun and so can't turn into a
// pass.
CheckResult checkResultFrom(const QString &text) {
    for (CheckResult r : {CheckResult::Pass, CheckResult::Fail, CheckResult::NotRun})
        if (checkResultText(r) == text) return r;
    return CheckResult::NotRun;
}

// The same reverse lookup for verdicts; unmatched text reads as Incomplete.
UnitVerdict verdictFrom(const QString &text) {
    for (UnitVerdict v : {UnitVerdict::Pass, UnitVerdict::Fail, UnitVerdict::Incomplete})
        if (unitVerdictText(v) == text) return v;
    return UnitVerdict::Incomplete;
}

// Binds a single value, so the SQL must hold exactly one placeholder. The query comes back
// executed but still before its first row: call next() before reading a value.
QSqlQuery prepared(QSqlDatabase &db, const QString &where, const QString &sql, qint64 id) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw HistoryError(databaseErrorText(where, q.lastError()));
    q.addBindValue(id);
    if (!q.exec()) throw HistoryError(databaseErrorText(where, q.lastError()));
    return q;
}

} // namespace

std::optional<UnitRecord> FloorQueries::record(qint64 id) {
    QSqlQuery q =
        prepared(db_, where_,
                 QStringLiteral("SELECT recorded_at, serial, vendor, model, code, rated_power, operator,"
                                " stand, program_version, verdict, data FROM units WHERE id = ?"),
                 id);
    // No row is an ordinary outcome, kept apart from a failed query, which has already thrown.
    if (!q.next()) return std::nullopt;
    UnitRecord r;
    r.id = id;
    r.recordedAt = recordedAtFromText(q.value(0).toString());
    r.serial = q.value(1).toString();
    r.vendor = q.value(2).toString();
    r.model = q.value(3).toString();
    r.code = q.value(4).toString();
    r.ratedPower = q.value(5).toInt();
    r.operatorName = q.value(6).toString();
    r.stand = q.value(7).toString();
    r.programVersion = q.value(8).toString();
    r.verdict = q.value(9).toString();
    r.data = q.value(10).toByteArray();
    // Every column has been copied out by now, so the statement can be released before the next
    // one runs on the same connection.
    q.finish();
    QSqlQuery c = prepared(
        db_, where_,
        QStringLiteral(
            "SELECT test, name, limit_text, measured, result FROM checks WHERE unit_id = ? ORDER BY seq"),
        id);
    while (c.next())
        r.checks.append({c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                         c.value(3).toString(), c.value(4).toString()});
    // loadJudged returns its error instead of throwing, so it is converted here and callers have
    // one exception type to handle.
    if (const auto error = loadJudged(db_, id, r)) throw HistoryError(databaseErrorText(where_, *error));
    return r;
}

std::optional<QByteArray> unitReportPdf(const UnitRecord &record) {
    auto store = std::make_unique<TestResultStore>();
    PsuProperties psu = defaultPsuProperties();
    // This has to come before the identity is assigned below, because it is handed psu as well.
    if (!restoreDataFile(record.data, *store, psu)) return std::nullopt;
    // The identity as recorded, which the data file may spell differently after an edit.
    psu.SN = record.serial;
    psu.Vendor = record.vendor;
    psu.Model = record.model;
    psu.Code = record.code;
    psu.Power = static_cast<uint16_t>(record.ratedPower);
    const Settings settings = defaultSettings();
    UnitRuns runs;
    runs.loadFrom(*store, record.context, parametersOf(settings.autoTest), 0);

    UnitReport report;
    report.verdict = verdictFrom(record.verdict);
    for (const RecordedCheck &c : record.checks)
        report.checks.push_back({c.test, c.name, c.limitText, c.measured, checkResultFrom(c.result)});
    report.measurements.assign(record.measurements.begin(), record.measurements.end());
    ReportDocument document{psu,          record.operatorName,
                            record.stand, record.recordedAt.toUTC(),
                            report,       reportGraphs(runs.values(), runs, settings, psu)};
    document.programVersion = record.programVersion;
    return reportPdf(document);
}

} // namespace korvane
