#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>

namespace korvane {

// Many rows of one table in one INSERT, prepared once for each number of rows it meets: on a
// server every statement is a round trip, and a unit brings dozens of rows.
class RowsInsert {
public:
    // `head` is "INSERT INTO table (a, b, c)" with `columns` columns.
    RowsInsert(QSqlDatabase &db, QString head, int columns);

    // `values` row after row, `columns` to a row; the error of the statement that failed, if one
    // did. A failed prepare (a lock timeout) never reaches exec, whose broken statement would
    // read as the record's fault.
    std::optional<QSqlError> insert(const QVariantList &values);

private:
    QSqlDatabase db_;
    QString head_;
    int columns_;
    std::map<qsizetype, QSqlQuery> prepared_; // by rows
};

} // namespace korvane
