/*
 * Runs one parameterised statement for its callers: values pair with placeholders by position, and
 * the returned query stands before its first row, so call next() first.
 */
#include "history/BoundQuery.h"

#include "history/HistoryError.h"

namespace korvane {

QSqlQuery boundQuery(QSqlDatabase &db, const QString &where, const QString &sql, const QVariantList &values) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw HistoryError(databaseErrorText(where, q.lastError()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) throw HistoryError(databaseErrorText(where, q.lastError()));
    return q;
}

} // namespace korvane
