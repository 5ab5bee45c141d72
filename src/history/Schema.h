#pragma once
#include <QSqlDatabase>

namespace korvane {

// The newest schema this program knows; a database with a higher schema_version is refused.
constexpr int CurrentSchemaVersion = 2;

// The version recorded in schema_version; 0 for a database without one (new and empty).
int schemaVersion(QSqlDatabase &db);
// Brings an SQLite or PostgreSQL database to CurrentSchemaVersion, each missing step in order and
// all of them in one transaction, so a failed upgrade leaves the database as it was. Throws
// HistoryError (with `where` naming the database) on failure or a newer schema.
void migrateSchema(QSqlDatabase &db, const QString &where);

} // namespace korvane
