#pragma once
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace korvane {

// Stores records' measurements and run contexts in their tables, inside the caller's
// transaction. Each statement is prepared once, at its first use, for every record after.
class JudgedInserts {
public:
    explicit JudgedInserts(QSqlDatabase &db);
    // The error of the statement that failed, if one did.
    std::optional<QSqlError> insert(qint64 unitId, const UnitRecord &record);

private:
    QSqlQuery measurements_, runs_;
    bool measurementsReady_ = false, runsReady_ = false;
};
// Back into the record; the switching reports of its context come from its measurements.
std::optional<QSqlError> loadJudged(QSqlDatabase &db, qint64 unitId, UnitRecord &record);

// How a run ended, as the runs table spells it: "ended", "interrupted", "stopped", "running",
// "loaded"; an unknown text reads as "loaded".
QString runStateText(RunState state);
RunState runStateFromText(const QString &text);

} // namespace korvane
