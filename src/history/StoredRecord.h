#pragma once
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korvane {

// A stored unit record whole: identity, checks, measurements, run context and data file as
// stored; nothing for an unknown key. Throws HistoryError naming `where` when a statement fails.
std::optional<UnitRecord> loadStoredRecord(QSqlDatabase &db, const QString &where, qint64 id);

} // namespace korvane
