#pragma once
#include <QSqlDatabase>

namespace korvane {

// The newest schema this program knows. A database with a higher schema_version is recorded into
// as long as that schema says programs knowing this one still can; otherwise it is refused.
constexpr int CurrentSchemaVersion = 4;
// The schema that brought schema_version.compatible_from and each stand's outbox report.
constexpr int CompatibleFromSchemaVersion = 3;
constexpr int StandOutboxSchemaVersion = 3;
constexpr int PlanSchemaVersion = 4; // the units' plan name, revision and fingerprint

struct SchemaState {
    int version = 0;        // 0 for a database without schema_version (new and empty)
    int compatibleFrom = 0; // the oldest schema whose programs read and record it the same way

    bool readableBy(int known) const { return version <= known || compatibleFrom <= known; }
};

SchemaState schemaState(QSqlDatabase &db);
// The version recorded in schema_version; 0 for a database without one.
int schemaVersion(QSqlDatabase &db);
// Brings an SQLite or PostgreSQL database to schema `known` (what this program knows; tests pass
// less to play an older program), each missing step in order and all of them in one
// transaction, so a failed upgrade leaves the database as it was. A newer schema that is still
// compatible is left alone. Returns the database's version; throws HistoryError (with `where`
// naming the database) on failure or an incompatible newer schema.
int migrateSchema(QSqlDatabase &db, const QString &where, int known = CurrentSchemaVersion);

} // namespace korvane
