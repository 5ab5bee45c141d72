/*
 * Opens a results database on SQLite or PostgreSQL, brings its schema up to date, and stores,
 * pages and loads unit records there. Each object owns one named Qt connection, which its
 * destructor closes and removes. Inserts run in a transaction through RecordInserts, which reports
 * errors instead of throwing; abandon() then rolls back and tells a refused record from a failing
 * database. The schema version settled on opening decides whether plan columns and outbox reports
 * are used.
 */
#include "history/ResultsDatabase.h"

#include "history/BoundQuery.h"
#include "history/HistoryError.h"
#include "history/JudgedRecord.h"
#include "history/PlanColumns.h"
#include "history/PostgresConnection.h"
#include "history/Schema.h"
#include "history/StoredRecord.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <iterator>

namespace korvane {

namespace {

QString nextConnectionName() {
    // Qt keeps connections by name, and adding one under a name in use replaces the old one. The
    // atomic counter keeps names apart even when threads open databases at the same time.
    static QAtomicInt counter;
    return QStringLiteral("korvane-results-%1").arg(counter.fetchAndAddRelaxed(1));
}

// An empty text is stored as an empty text, not as NULL.
QVariant textValue(const QString &s) {
    // A default-constructed QString is null and would be bound as NULL, unlike an empty one.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// A memory database, a device or a folder takes a record and keeps nothing after the program ends.
void requireLastingFile(const QString &path) {
    const QFileInfo info(path);
    const bool memory = info.fileName() == QLatin1String(":memory:") ||
                        path.startsWith(QLatin1String("file:")) ||
                        info.fileName().startsWith(QLatin1String("file:"));
    // A path that does not exist yet passes, since SQLite creates the file on opening.
    if (!memory && (!info.exists() || info.isFile())) return;
    throw HistoryError(
        QStringLiteral("The results database %1 would keep nothing: Path in section [Database] of "
                       "settings.ini must name a file, such as results.sqlite.")
            .arg(path));
}

} // namespace

// Takes over the connection registered under `name`: the destructor will remove it.
ResultsDatabase::ResultsDatabase(QSqlDatabase db, QString name, QString where)
    : db_(std::move(db)), name_(std::move(name)), where_(std::move(where)) {}

ResultsDatabase::ResultsDatabase(ResultsDatabase &&other) noexcept
    : db_(std::move(other.db_)), name_(std::move(other.name_)), where_(std::move(other.where_)),
      schema_(other.schema_) {
    // The moved-from object must let go of its handle, or removeDatabase() would later find the
    // connection still in use. Its empty name tells its destructor that there is nothing to close.
    other.db_ = QSqlDatabase();
    other.name_.clear();
}

ResultsDatabase::~ResultsDatabase() {
    if (name_.isEmpty()) return;
    db_.close();
    // The order matters: Qt wants no handle left on a connection when it is removed, so the member
    // is replaced by an empty one first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

// Opens, switches on foreign keys, then migrates. If a step throws, `result` is destroyed on the
// way out and takes its connection with it.
ResultsDatabase ResultsDatabase::sqlite(const QString &path, int knownSchema) {
    const QString name = nextConnectionName();
    // No other handle on the connection, so a failed open removes it cleanly.
    ResultsDatabase result(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name), name, path);
    QSqlDatabase &db = result.db_;
    db.setDatabaseName(path);
    // A second program (or our own other thread) writing: wait a little, then say it is locked.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    result.open();
    // SQLite leaves foreign keys off unless each connection asks for them, and ignores the request
    // inside a transaction, so it is made here, before any begins.
    QSqlQuery(result.db_).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Capped at knownSchema: a caller that knows only a version before the plans gets no plan
    // columns in its inserts and pages, even if the table has them.
    result.schema_ = std::min(migrateSchema(result.db_, path, knownSchema), knownSchema);
    return result;
}

ResultsDatabase ResultsDatabase::postgres(const DatabaseSettings &settings, int knownSchema) {
    const QString name = nextConnectionName();
    // The outbox keeps the record while the server is away or slow.
    ResultsDatabase result(addPostgresConnection(settings, name), name, postgresWhere(settings));
    result.open();
    // Checked before the migration, so a database with the wrong encoding is turned away without
    // having its schema changed.
    result.requireUtf8();
    result.schema_ = std::min(migrateSchema(result.db_, result.where_, knownSchema), knownSchema);
    return result;
}

ResultsDatabase ResultsDatabase::of(const DatabaseSettings &settings, int knownSchema) {
    if (settings.isPostgres()) return postgres(settings, knownSchema);
    // The case of the word does not matter: "SQLite" works like "sqlite". Anything that is neither
    // driver ends in the error below.
    if (settings.Driver.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        requireLastingFile(settings.Path);
        return sqlite(settings.Path, knownSchema);
    }
    throw HistoryError(
        QStringLiteral("settings.ini, section [Database]: Driver=%1 is not a driver this program "
                       "knows; write sqlite or postgresql.")
            .arg(settings.Driver));
}

void ResultsDatabase::open() {
    // An invalid handle means Qt found no plugin for the driver, which deserves a clearer message
    // than a failed open.
    if (!db_.isValid())
        throw HistoryError(QStringLiteral("The database driver for %1 is not installed.").arg(where_));
    if (!db_.open()) fail(db_.lastError());
}

void ResultsDatabase::requireUtf8() {
    // A narrower encoding refuses any record with a character it lacks ("€" in LATIN1), and
    // SQL_ASCII stores bytes no reader can trust.
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SHOW server_encoding")) || !q.next()) fail(q.lastError());
    const QString encoding = q.value(0).toString();
    if (encoding == QLatin1String("UTF8")) return;
    throw HistoryError(QStringLiteral("The results database %1 stores text as %2, which cannot hold every "
                                      "name a unit may carry. Ask for a database created with "
                                      "ENCODING 'UTF8'.")
                           .arg(where_, encoding));
}

// Does not return; callers rely on that and go on without a check of their own.
void ResultsDatabase::fail(const QSqlError &error) {
    throw HistoryError(databaseErrorText(where_, error));
}

namespace {

// The statements that store a record, each prepared once for every record of one transaction:
// on a server a prepare and its release are round trips of their own.
class RecordInserts {
public:
    // `withPlan`: the units table has the plan's columns (schema 4 and on, as this program knows it).
    RecordInserts(QSqlDatabase &db, bool withPlan)
        : withPlan_(withPlan), units_(db),
          checks_(
              db,
              QStringLiteral("INSERT INTO checks (unit_id, seq, test, name, limit_text, measured, result)"),
              7),
          judged_(db) {}

    // The new key, or nothing when a record with the same uid is already there; the failed
    // statement's error goes to `error`.
    std::optional<qint64> insert(const UnitRecord &r, std::optional<QSqlError> &error) {
        // Three outcomes: a key when the record was stored; nothing with `error` unset when the
        // uid was already there; nothing with `error` set when a statement failed. The caller has
        // to look at `error` to tell the last two apart, and must roll back after a failure, since
        // the units row may already be in.
        QSqlQuery &q = units_;
        // A failed prepare (a lock timeout on the server) must not reach exec, which would send a
        // broken statement that reads as the record's fault.
        if (!unitsReady_ &&
            !(unitsReady_ = q.prepare(
                  QStringLiteral("INSERT INTO units (record_uid, recorded_at, serial, vendor, model, code,"
                                 " rated_power, operator, stand, program_version, verdict, data%1)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)"
                                 " ON CONFLICT (record_uid) DO NOTHING RETURNING id")
                      .arg(planColumnList(withPlan_), withPlan_ ? QStringLiteral(", ?, ?, ?") : QString()))))
            return fault(q, error);
        // In the order of the column list above. The plan's three values come last, so leaving
        // them out does not shift the others.
        const QVariant values[] = {textValue(r.uid),
                                   QVariant(recordedAtText(r.recordedAt)),
                                   textValue(r.serial),
                                   textValue(r.vendor),
                                   textValue(r.model),
                                   textValue(r.code),
                                   QVariant(r.ratedPower),
                                   textValue(r.operatorName),
                                   textValue(r.stand),
                                   textValue(r.programVersion),
                                   textValue(r.verdict),
                                   QVariant(r.data),
                                   textValue(r.plan.name),
                                   textValue(r.plan.revision),
                                   textValue(r.plan.fingerprint)};
        // Binds 15 values with the plan columns and 12 without, matching the placeholders prepared
        // above.
        for (int k = 0; k < (withPlan_ ? int(std::size(values)) : 12); ++k)
            q.bindValue(k, values[k]);
        if (!q.exec()) return fault(q, error);
        // DO NOTHING returns no row on a duplicate uid, so an empty result without an error means
        // the record is already stored. Its checks and measurements are then left as they are.
        if (!q.next()) return std::nullopt;
        const qint64 id = q.value(0).toLongLong();
        // Frees the result so that the prepared statement can run again for the next record.
        q.finish();
        QVariantList rows;
        for (int i = 0; i < r.checks.size(); ++i) {
            const RecordedCheck &check = r.checks[i];
            rows << id << i << textValue(check.test) << textValue(check.name) << textValue(check.limitText)
                 << textValue(check.measured) << textValue(check.result);
        }
        // The assignment is the test: it holds when the insert handed back an error.
        if ((error = checks_.insert(rows))) return std::nullopt;
        if ((error = judged_.insert(id, r))) return std::nullopt;
        return id;
    }

private:
    bool withPlan_;
    static std::optional<qint64> fault(const QSqlQuery &q, std::optional<QSqlError> &error) {
        error = q.lastError();
        return std::nullopt;
    }

    QSqlQuery units_;
    RowsInsert checks_;
    JudgedInserts judged_;
    // Set by a successful prepare alone, so after a failed one the next insert would prepare
    // again.
    bool unitsReady_ = false;
};

} // namespace

// Rolls back the whole transaction and throws: RecordRefused with the database's own words when
// the record's content is at fault, otherwise HistoryError. A caller such as the outbox's can then
// set one record aside or keep all of them waiting.
void ResultsDatabase::abandon(const QSqlError &error) {
    db_.rollback();
    if (refusesRecord(error)) throw RecordRefused(error.databaseText().trimmed());
    fail(error);
}

std::optional<qint64> ResultsDatabase::insert(const UnitRecord &r) {
    if (!db_.transaction()) fail(db_.lastError());
    std::optional<qint64> id;
    {
        // The inner block destroys the prepared statements before the commit or the rollback that
        // follows it.
        RecordInserts inserts(db_, schema_ >= PlanSchemaVersion);
        std::optional<QSqlError> error;
        id = inserts.insert(r, error);
        if (error) abandon(*error);
    }
    // A duplicate, not a failure: failures have already thrown from abandon().
    if (!id) {
        db_.rollback();
        return std::nullopt;
    }
    if (!db_.commit()) abandon(db_.lastError());
    return id;
}

// All or nothing: one failing record undoes those stored before it. Duplicates are passed over
// without being counted, so five records of which two are already there return 3.
int ResultsDatabase::insertAll(const QList<UnitRecord> &records) {
    if (!db_.transaction()) fail(db_.lastError());
    int added = 0;
    {
        RecordInserts inserts(db_, schema_ >= PlanSchemaVersion);
        for (const UnitRecord &r : records) {
            std::optional<QSqlError> error;
            if (inserts.insert(r, error)) ++added;
            if (error) abandon(*error);
        }
    }
    if (!db_.commit()) abandon(db_.lastError());
    return added;
}

bool ResultsDatabase::report(const OutboxReport &r) {
    // A schema without the stand_outbox table is no error; false says that nothing was reported.
    if (schema_ < StandOutboxSchemaVersion) return false;
    boundQuery(db_, where_,
               QStringLiteral("INSERT INTO stand_outbox (stand, reported_at, waiting, refused, reason)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {textValue(r.stand), QVariant(recordedAtText(r.reportedAt)), QVariant(r.waiting),
                QVariant(r.refused), textValue(r.reason)});
    return true;
}

QList<HistoryRow> ResultsDatabase::page(const HistoryFilter &filter, const HistoryCursor &after, int limit) {
    // historyPage() gets the same schema test as the reading loop below, so columns 7 to 9 are
    // read just when the plan was asked for.
    const SqlStatement statement =
        historyPage(filter, after, limit,
                    db_.driverName() == QLatin1String("QPSQL") ? SqlDialect::Postgres : SqlDialect::Sqlite,
                    schema_ >= PlanSchemaVersion);
    QSqlQuery q = boundQuery(db_, where_, statement.sql, statement.values);
    QList<HistoryRow> rows;
    rows.reserve(limit);
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), storedText(q.value(1)), storedText(q.value(2)),
                     storedText(q.value(3)), storedText(q.value(4)), storedText(q.value(5)),
                     storedText(q.value(6))});
        if (schema_ >= PlanSchemaVersion) {
            HistoryRow &r = rows.back();
            r.plan = {storedText(q.value(7)), storedText(q.value(8)), storedText(q.value(9))};
        }
    }
    return rows;
}

UnitRecord ResultsDatabase::load(qint64 id) {
    std::optional<UnitRecord> r = loadStoredRecord(db_, where_, id);
    // A missing id is an error here, not an empty result, so callers need a key they know to
    // exist.
    if (!r)
        throw HistoryError(
            QStringLiteral("The results database %1 holds no unit record %2.").arg(where_).arg(id));
    return *std::move(r);
}

int ResultsDatabase::count() {
    QSqlQuery q(db_);
    // COUNT(*) yields one row even for an empty table, so a missing row is treated as a failure as
    // well.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM units")) || !q.next()) fail(q.lastError());
    return q.value(0).toInt();
}

} // namespace korvane
