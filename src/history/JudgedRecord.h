#pragma once
#include "history/RowsInsert.h"
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace korvane {

// Stores records' measurements and run contexts in their tables, inside the caller's
// transaction, each record's rows of a table in one statement.
class JudgedInserts {
public:
    explicit JudgedInserts(QSqlDatabase &db);
    // The error of the statement that failed, if one did.
    std::optional<QSqlError> insert(qint64 unitId, const UnitRecord &record);

private:
    RowsInsert measurements_, runs_;
};
// Back into the record; the switching reports of its context come from its measurements.
// Throws HistoryError naming `where` when a statement fails.
void loadJudged(QSqlDatabase &db, const QString &where, qint64 unitId, UnitRecord &record);

// How a run ended, as the runs table spells it: "ended", "interrupted", "stopped", "running",
// "loaded"; an unknown text reads as "loaded".
QString runStateText(RunState state);
RunState runStateFromText(const QString &text);

} // namespace korvane
