/*
 * Rebuilds one unit record from several tables over a single connection: the units row comes first
 * and decides whether the key exists, then the checks are appended, and loadJudged completes the
 * same record last.
 */
#include "history/StoredRecord.h"

#include "history/BoundQuery.h"
#include "history/JudgedRecord.h"
#include "history/PlanColumns.h"

#include <QVariant>

namespace korvane {

std::optional<UnitRecord> loadStoredRecord(QSqlDatabase &db, const QString &where, qint64 id) {
    // Databases below schema 4 have no plan columns, and naming them in the SELECT would make the
    // whole statement fail.
    const bool withPlan = hasPlanColumns(db);
    // The plan list lands directly after "data", so it has to bring its own leading comma or be
    // empty.
    QSqlQuery q = boundQuery(
        db, where,
        QStringLiteral("SELECT record_uid, recorded_at, serial, vendor, model, code, rated_power, operator,"
                       " stand, program_version, verdict, data%1 FROM units WHERE id = ?")
            .arg(planColumnList(withPlan)),
        {id});
    if (!q.next()) return std::nullopt;
    UnitRecord r;
    r.id = id;
    r.uid = storedText(q.value(0));
    r.recordedAt = recordedAtFromText(storedText(q.value(1)));
    r.serial = storedText(q.value(2));
    r.vendor = storedText(q.value(3));
    r.model = storedText(q.value(4));
    r.code = storedText(q.value(5));
    r.ratedPower = q.value(6).toInt();
    r.operatorName = storedText(q.value(7));
    r.stand = storedText(q.value(8));
    r.programVersion = storedText(q.value(9));
    r.verdict = storedText(q.value(10));
    r.data = q.value(11).toByteArray();
    // Indexes 12 to 14 exist only when the plan columns were selected; otherwise r.plan keeps its
    // default.
    if (withPlan) {
        r.plan = {storedText(q.value(12)), storedText(q.value(13)), storedText(q.value(14))};
    }
    q.finish();
    QSqlQuery c = boundQuery(
        db, where,
        QStringLiteral(
            "SELECT test, name, limit_text, measured, result FROM checks WHERE unit_id = ? ORDER BY seq"),
        {id});
    // seq is not kept in the record, so a check's place in the list alone carries its order.
    while (c.next())
        r.checks.append({storedText(c.value(0)), storedText(c.value(1)), storedText(c.value(2)),
                         storedText(c.value(3)), storedText(c.value(4))});
    loadJudged(db, where, id, r);
    return r;
}

} // namespace korvane
