#pragma once
#include "history/HistoryQuery.h"
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace korvane {

// One connection to a results database (SQLite file or PostgreSQL), schema brought up to date
// on opening. Qt SQL connections belong to the thread that opened them: make, use and destroy
// an instance on one thread. Every failure throws HistoryError with the operator's message.
class ResultsDatabase {
public:
    // An SQLite file, created when missing.
    static ResultsDatabase sqlite(const QString &path);
    // The PostgreSQL server the settings name; the password comes from libpq itself.
    static ResultsDatabase postgres(const DatabaseSettings &settings);
    // The one the settings' Driver names (its Path already absolute). A Driver that is neither
    // word is refused, never taken for SQLite: a typo would record into a file nobody reads.
    static ResultsDatabase of(const DatabaseSettings &settings);

    ResultsDatabase(ResultsDatabase &&other) noexcept;
    ResultsDatabase &operator=(ResultsDatabase &&) = delete;
    ~ResultsDatabase();

    // Stores the record and its checks in one transaction and returns the new key, or nothing
    // when a record with the same uid is already there (a resend after a lost answer).
    std::optional<qint64> insert(const UnitRecord &record);
    // Newest first; `limit` rows at most after `after`.
    QList<HistoryRow> page(const HistoryFilter &filter, const HistoryCursor &after, int limit);
    // The whole record with checks and data; throws when the key is unknown.
    UnitRecord load(qint64 id);
    int count();

    const QString &where() const { return where_; }
    QSqlDatabase &connection() { return db_; }

private:
    ResultsDatabase(QSqlDatabase db, QString name, QString where);
    [[noreturn]] void fail(const QSqlError &error);
    void open();
    void requireUtf8();

    QSqlDatabase db_;
    QString name_; // connection name, removed with the instance
    QString where_;
};

// "name on host:port" as the operator knows the server; never a password.
QString postgresWhere(const DatabaseSettings &settings);

} // namespace korvane
