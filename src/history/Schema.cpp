#include "history/Schema.h"

#include "history/HistoryError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace korvane {

namespace {

bool isPostgres(const QSqlDatabase &db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// Everything is portable SQL except the key column and the byte column, which each engine
// spells its own way; {KEY} and {BYTES} stand for them.
struct Step {
    QStringList sql;
    // The oldest schema whose programs still read and record the same columns after this step.
    int compatibleFrom;
};

const std::vector<Step> &migrations() {
    static const std::vector<Step> steps = {
        // 1: units with their data files, checks, and the indexes the history list and serial look-ups use.
        {{QStringLiteral("CREATE TABLE units ("
                         "id {KEY},"
                         " record_uid TEXT NOT NULL UNIQUE,"
                         " recorded_at TEXT NOT NULL,"
                         " serial TEXT NOT NULL,"
                         " vendor TEXT NOT NULL,"
                         " model TEXT NOT NULL,"
                         " code TEXT NOT NULL,"
                         " rated_power INTEGER NOT NULL,"
                         " operator TEXT NOT NULL,"
                         " stand TEXT NOT NULL,"
                         " program_version TEXT NOT NULL,"
                         " verdict TEXT NOT NULL,"
                         " data {BYTES} NOT NULL)"),
          QStringLiteral("CREATE TABLE checks ("
                         "unit_id BIGINT NOT NULL REFERENCES units(id) ON DELETE CASCADE,"
                         " seq INTEGER NOT NULL,"
                         " test TEXT NOT NULL,"
                         " name TEXT NOT NULL,"
                         " limit_text TEXT NOT NULL,"
                         " measured TEXT NOT NULL,"
                         " result TEXT NOT NULL,"
                         " PRIMARY KEY (unit_id, seq))"),
          QStringLiteral("CREATE INDEX units_serial ON units (serial)"),
          // Holds every column the list shows, so a filtered list walks this index newest first and
          // never reads the rows: in SQLite a row with its data file fills most of a page.
          QStringLiteral("CREATE INDEX units_recorded_at ON units"
                         " (recorded_at, id, serial, vendor, model, operator, verdict)")},
         1},
        // 2: the numbers the verdict judged, with the limits that applied (NULL where a side has
        // none), and each run's context, so analysis reads numbers and a unit is judged again as it was.
        {{QStringLiteral("CREATE TABLE measurements ("
                         "unit_id BIGINT NOT NULL REFERENCES units(id) ON DELETE CASCADE,"
                         " seq INTEGER NOT NULL,"
                         " test TEXT NOT NULL,"
                         " name TEXT NOT NULL,"
                         " value DOUBLE PRECISION NOT NULL,"
                         " low DOUBLE PRECISION,"
                         " high DOUBLE PRECISION,"
                         " unit TEXT NOT NULL,"
                         " PRIMARY KEY (unit_id, seq))"),
          QStringLiteral("CREATE TABLE runs ("
                         "unit_id BIGINT NOT NULL REFERENCES units(id) ON DELETE CASCADE,"
                         " test TEXT NOT NULL,"
                         " low_power INTEGER NOT NULL,"
                         " high_power INTEGER NOT NULL,"
                         " total_power INTEGER NOT NULL,"
                         " rails INTEGER NOT NULL,"
                         " psu_type INTEGER NOT NULL,"
                         " steps INTEGER NOT NULL,"
                         " stb_power INTEGER NOT NULL,"
                         " mains_volts DOUBLE PRECISION,"
                         " ended TEXT NOT NULL,"
                         " PRIMARY KEY (unit_id, test))")},
         2},
        // 3: the floor's indexes and each stand's outbox report; nothing a stand records changes,
        // so programs that know schema 2 go on recording into it.
        {{QStringLiteral("ALTER TABLE schema_version ADD COLUMN compatible_from INTEGER"),
          // The yield passes over a few days read only this index, never the rows with their data files.
          QStringLiteral("CREATE INDEX units_floor ON units (recorded_at, model, stand, serial, verdict)"),
          // A year's yield walks the units in serial order and aggregates as it goes.
          QStringLiteral(
              "CREATE INDEX units_serial_floor ON units (serial, model, stand, recorded_at, verdict)"),
          QStringLiteral("CREATE INDEX units_model ON units (model, recorded_at, id)"),
          QStringLiteral("CREATE INDEX units_stand ON units (stand, recorded_at)"),
          // A few failed checks among millions: the Pareto reads only those.
          QStringLiteral("CREATE INDEX checks_failed ON checks (unit_id, test, name) WHERE result = 'FAIL'"),
          QStringLiteral("CREATE INDEX measurements_capability ON measurements"
                         " (unit_id, test, name, unit, low, high, value)"),
          // Insert-only, so a stand needs no right to change what any stand reported.
          QStringLiteral("CREATE TABLE stand_outbox ("
                         "id {KEY},"
                         " stand TEXT NOT NULL,"
                         " reported_at TEXT NOT NULL,"
                         " waiting INTEGER NOT NULL,"
                         " refused INTEGER NOT NULL,"
                         " reason TEXT NOT NULL)"),
          QStringLiteral("CREATE INDEX stand_outbox_latest ON stand_outbox (stand, id)")},
         2},
        // 4: the test plan that judged each unit. Programs that know schema 2 or 3 record without
        // it, and their units read as judged by the stand's own settings.
        {{QStringLiteral("ALTER TABLE units ADD COLUMN plan_name TEXT NOT NULL DEFAULT ''"),
          QStringLiteral("ALTER TABLE units ADD COLUMN plan_revision TEXT NOT NULL DEFAULT ''"),
          QStringLiteral("ALTER TABLE units ADD COLUMN plan_fingerprint TEXT NOT NULL DEFAULT ''"),
          // The history list shows the plan: its index holds the plan's columns too, so the list
          // still never reads the rows.
          QStringLiteral("DROP INDEX units_recorded_at"),
          QStringLiteral(
              "CREATE INDEX units_recorded_at ON units"
              " (recorded_at, id, serial, vendor, model, operator, verdict, plan_name, plan_revision,"
              " plan_fingerprint)")},
         2},
    };
    return steps;
}

QString dialect(QString sql, bool postgres) {
    sql.replace(QLatin1String("{KEY}"),
                postgres ? QLatin1String("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                         : QLatin1String("INTEGER PRIMARY KEY"));
    sql.replace(QLatin1String("{BYTES}"), postgres ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    return sql;
}

[[noreturn]] void fail(const QString &where, const QString &, const QSqlError &error) {
    if (error.nativeErrorCode() == QLatin1String("42501"))
        throw HistoryError(
            QStringLiteral("The results database %1 needs its tables created or upgraded, which "
                           "this account may not do. The database's owner runs "
                           "\"korvane --init-database\" once.")
                .arg(where));
    throw HistoryError(databaseErrorText(where, error));
}

[[noreturn]] void newerSchema(const QString &where, const SchemaState &found, int known) {
    throw HistoryError(QStringLiteral("The results database %1 was written by a newer version of the program "
                                      "(schema %2, which programs knowing schema %3 or newer can record "
                                      "into; this version knows up to %4). Use a newer program or another "
                                      "database.")
                           .arg(where)
                           .arg(found.version)
                           .arg(found.compatibleFrom)
                           .arg(known));
}

void run(QSqlDatabase &db, const QString &sql, const QString &where) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError error = q.lastError();
        db.rollback();
        fail(where, sql.section(QLatin1Char(' '), 0, 2), error);
    }
}

} // namespace

SchemaState schemaState(QSqlDatabase &db) {
    SchemaState s;
    if (!db.tables().contains(QStringLiteral("schema_version"))) return s;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) return s;
    s.version = q.value(0).toInt();
    s.compatibleFrom = s.version;
    q.finish();
    // Before the column existed every schema was read only by programs that knew it. A schema
    // that should have it and does not is taken as readable by nothing older.
    if (s.version >= CompatibleFromSchemaVersion &&
        q.exec(QStringLiteral("SELECT MAX(compatible_from) FROM schema_version")) && q.next() &&
        !q.value(0).isNull())
        s.compatibleFrom = q.value(0).toInt();
    return s;
}

int schemaVersion(QSqlDatabase &db) {
    return schemaState(db).version;
}

int migrateSchema(QSqlDatabase &db, const QString &where, int known) {
    known = std::clamp(known, 1, CurrentSchemaVersion);
    // Up to date, or newer but still recorded the same way: no DDL and no lock, so an account that
    // may only read and insert works, and an older program never tries to upgrade a newer schema.
    if (const SchemaState found = schemaState(db); found.version >= known) {
        if (!found.readableBy(known)) newerSchema(where, found, known);
        return found.version;
    }
    const bool postgres = isPostgres(db);
    if (!db.transaction()) fail(where, QStringLiteral("begin"), db.lastError());
    run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), where);
    // Two stands starting at once against a new server: the second waits and finds it done.
    if (postgres) run(db, QStringLiteral("LOCK TABLE schema_version IN EXCLUSIVE MODE"), where);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) || !q.next()) {
        const QSqlError error = q.lastError();
        db.rollback();
        fail(where, QStringLiteral("schema_version"), error);
    }
    const int found = q.value(0).isNull() ? 0 : q.value(0).toInt();
    q.finish();
    if (found >= known) {
        // Another program got there first, perhaps a newer one.
        db.rollback();
        const SchemaState state = schemaState(db);
        if (!state.readableBy(known)) newerSchema(where, state, known);
        return state.version;
    }
    const auto &steps = migrations();
    for (int version = found + 1; version <= known; ++version)
        for (const QString &sql : steps[static_cast<size_t>(version - 1)].sql)
            run(db, dialect(sql, postgres), where);
    run(db, QStringLiteral("DELETE FROM schema_version"), where);
    run(db,
        known >= CompatibleFromSchemaVersion
            ? QStringLiteral("INSERT INTO schema_version (version, compatible_from) VALUES (%1, %2)")
                  .arg(known)
                  .arg(steps[static_cast<size_t>(known - 1)].compatibleFrom)
            : QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(known),
        where);
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        fail(where, QStringLiteral("commit"), error);
    }
    return known;
}

} // namespace korvane
