#pragma once
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace korvane {

// A record's measurements and run context in their tables, inside the caller's transaction; the
// error of the statement that failed, if one did.
std::optional<QSqlError> insertJudged(QSqlDatabase &db, qint64 unitId, const UnitRecord &record);
// Back into the record; the switching reports of its context come from its measurements.
std::optional<QSqlError> loadJudged(QSqlDatabase &db, qint64 unitId, UnitRecord &record);

// How a run ended, as the runs table spells it: "ended", "interrupted", "stopped", "running",
// "loaded"; an unknown text reads as "loaded".
QString runStateText(RunState state);
RunState runStateFromText(const QString &text);

} // namespace korvane
