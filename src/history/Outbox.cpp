/*
 * Queues unit records in an SQLite results database until the server has them. add() stores a
 * record, next() hands out the one with the lowest key that is not set aside, and sent() or
 * setAside() then takes it out of the line. Setting aside leaves the record's own rows alone and
 * just notes its uid in the refused table, so retryRefused() can bring everything back by emptying
 * that table.
 */
#include "history/Outbox.h"

#include "history/BoundQuery.h"
#include "history/HistoryError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

// Shared by next() and waiting(), so the count covers the same records that next() can hand out.
const QString NotSetAside = QStringLiteral("record_uid NOT IN (SELECT record_uid FROM refused)");

} // namespace

Outbox::Outbox(const QString &path) : db_(ResultsDatabase::sqlite(path)) {
    // Only in the outbox, never on a server, so it lives outside the shared schema.
    QSqlQuery q(db_.connection());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS refused (record_uid TEXT PRIMARY KEY,"
                               " reason TEXT NOT NULL)")))
        throw HistoryError(databaseErrorText(db_.where(), q.lastError()));
}

void Outbox::add(const UnitRecord &record) {
    db_.insert(record);
}

std::optional<UnitRecord> Outbox::next() {
    QSqlQuery q(db_.connection());
    if (!q.exec(QStringLiteral("SELECT MIN(id) FROM units WHERE ") + NotSetAside))
        throw HistoryError(databaseErrorText(db_.where(), q.lastError()));
    // MIN over no rows still returns one row, holding NULL, so the null test is what detects an
    // empty line.
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    const qint64 id = q.value(0).toLongLong();
    // Ends the read before load() runs its own statements on the same connection.
    q.finish();
    return db_.load(id);
}

void Outbox::sent(const QString &uid) {
    QSqlDatabase &db = db_.connection();
    // Undoes the deletions made so far and throws, so the loop below never goes on after a
    // failure.
    const auto fail = [&](const QSqlError &error) {
        db.rollback();
        throw HistoryError(databaseErrorText(db_.where(), error));
    };
    if (!db.transaction()) fail(db.lastError());
    // The units row goes after its dependent rows, because their subqueries find the key through
    // it. The refused entry goes too, in case the record had been set aside. An unknown uid
    // deletes nothing and is no error.
    for (const char *sql :
         {"DELETE FROM checks WHERE unit_id IN (SELECT id FROM units WHERE record_uid = ?)",
          "DELETE FROM measurements WHERE unit_id IN (SELECT id FROM units WHERE record_uid = ?)",
          "DELETE FROM runs WHERE unit_id IN (SELECT id FROM units WHERE record_uid = ?)",
          "DELETE FROM units WHERE record_uid = ?", "DELETE FROM refused WHERE record_uid = ?"}) {
        QSqlQuery q(db);
        q.prepare(QLatin1String(sql));
        q.addBindValue(uid);
        if (!q.exec()) fail(q.lastError());
    }
    if (!db.commit()) fail(db.lastError());
}

void Outbox::setAside(const QString &uid, const QString &reason) {
    // A record refused again replaces its earlier row, so the latest reason is the one kept.
    boundQuery(db_.connection(), db_.where(),
               QStringLiteral("INSERT OR REPLACE INTO refused (record_uid, reason) VALUES (?, ?)"),
               {uid, reason});
}

void Outbox::retryRefused() {
    QSqlQuery q(db_.connection());
    if (!q.exec(QStringLiteral("DELETE FROM refused")))
        throw HistoryError(databaseErrorText(db_.where(), q.lastError()));
}

int Outbox::waiting() {
    QSqlQuery q(db_.connection());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM units WHERE ") + NotSetAside) || !q.next())
        throw HistoryError(databaseErrorText(db_.where(), q.lastError()));
    return q.value(0).toInt();
}

QList<RefusedRecord> Outbox::refused() {
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    // The join leaves out a refused uid that has no units row.
    if (!q.exec(QStringLiteral("SELECT u.id, u.recorded_at, u.serial, u.vendor, u.model, u.operator,"
                               " u.verdict, u.record_uid, r.reason FROM units u"
                               " JOIN refused r ON r.record_uid = u.record_uid ORDER BY u.id")))
        throw HistoryError(databaseErrorText(db_.where(), q.lastError()));
    QList<RefusedRecord> out;
    while (q.next())
        out.append(
            {{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
              q.value(4).toString(), q.value(5).toString(), q.value(6).toString()},
             q.value(7).toString(),
             q.value(8).toString()});
    return out;
}

} // namespace korvane
