#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace korvane {

// A statement prepared, its values bound in order and run, read forward only; a failure of
// either step throws HistoryError with the database's reason. A failed prepare never reaches
// exec, whose broken statement would read as a fault of the values.
QSqlQuery boundQuery(QSqlDatabase &db, const QString &where, const QString &sql, const QVariantList &values);
// A text column's value; NULL reads as a null text.
inline QString storedText(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace korvane
