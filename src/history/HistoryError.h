#pragma once
#include "core/Errors.h"

#include <QSqlError>

namespace korvane {

// A results database that cannot be opened, read or written; the text says which and why.
class HistoryError : public Failure {
public:
    using Failure::Failure;
};

// The operator's message for a database error: locked, read-only, not creatable, damaged or
// unreachable in plain words, anything else with the engine's own text. `where` names the
// database (a file path or "name on host").
QString databaseErrorText(const QString &where, const QSqlError &error);

} // namespace korvane
