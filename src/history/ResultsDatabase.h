#pragma once
#include "history/HistoryQuery.h"
#include "history/PostgresConnection.h"
#include "history/Schema.h"
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecord.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korvane {

// What a stand's outbox holds, as the stand reports it to the server for the floor to see.
struct OutboxReport {
    QString stand;
    QDateTime reportedAt;
    int waiting = 0;
    int refused = 0;
    QString reason; // the latest refusal's, empty when none
};

// One connection to a results database (SQLite file or PostgreSQL), schema brought up to date
// on opening. Qt SQL connections belong to the thread that opened them: make, use and destroy
// an instance on one thread. Every failure throws HistoryError with the operator's message.
class ResultsDatabase {
public:
    // `knownSchema` is the newest schema the program knows (see migrateSchema); tests pass less
    // to play an older program.
    // An SQLite file, created when missing.
    static ResultsDatabase sqlite(const QString &path, int knownSchema = CurrentSchemaVersion);
    // The PostgreSQL server the settings name; the password comes from libpq itself.
    static ResultsDatabase postgres(const DatabaseSettings &settings, int knownSchema = CurrentSchemaVersion);
    // The one the settings' Driver names (its Path already absolute). A Driver that is neither
    // word is refused, never taken for SQLite: a typo would record into a file nobody reads.
    static ResultsDatabase of(const DatabaseSettings &settings, int knownSchema = CurrentSchemaVersion);

    ResultsDatabase(ResultsDatabase &&other) noexcept;
    ResultsDatabase &operator=(ResultsDatabase &&) = delete;
    ~ResultsDatabase();

    // Stores the record and its checks in one transaction and returns the new key, or nothing
    // when a record with the same uid is already there (a resend after a lost answer).
    std::optional<qint64> insert(const UnitRecord &record);
    // Stores all of them in one transaction (a resent uid is skipped); returns how many were new.
    // For filling a database in bulk: one refused record refuses them all.
    int insertAll(const QList<UnitRecord> &records);
    // Adds the stand's outbox report; false when the schema has no place for it.
    bool report(const OutboxReport &report);
    // Newest first; `limit` rows at most after `after`.
    QList<HistoryRow> page(const HistoryFilter &filter, const HistoryCursor &after, int limit);
    // The whole record with checks and data; throws when the key is unknown.
    UnitRecord load(qint64 id);
    int count();

    const QString &where() const { return where_; }
    // The schema this connection records in: the database's, or the program's when that is older.
    int schema() const { return schema_; }
    QSqlDatabase &connection() { return db_; }

private:
    ResultsDatabase(QSqlDatabase db, QString name, QString where);
    [[noreturn]] void fail(const QSqlError &error);
    // Rolls back and throws RecordRefused or HistoryError for the statement's error.
    [[noreturn]] void abandon(const QSqlError &error);
    void open();
    void requireUtf8();

    QSqlDatabase db_;
    QString name_; // connection name, removed with the instance
    QString where_;
    int schema_ = 0;
};

} // namespace korvane
