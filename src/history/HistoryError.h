#pragma once
#include "core/Errors.h"

#include <QSqlError>

namespace korvane {

// A results database that cannot be opened, read or written; the text says which and why.
class HistoryError : public Failure {
public:
    using Failure::Failure;
};

// The server refused the record itself (a value or a rule on the values), not the connection or
// the database's setup: sending it again fails the same way. The text is the server's reason.
class RecordRefused : public HistoryError {
public:
    using HistoryError::HistoryError;
};

// True for PostgreSQL's data exceptions (22), constraint violations (23) and statements the
// record broke (42, e.g. a text cut short at a NUL), but not for a missing privilege, table or
// column, which is the setup's fault and heals when the setup is mended.
bool refusesRecord(const QSqlError &error);

// The operator's message for a database error: locked, read-only, not creatable, damaged or
// unreachable in plain words, anything else with the engine's own text. `where` names the
// database (a file path or "name on host").
QString databaseErrorText(const QString &where, const QSqlError &error);

} // namespace korvane
