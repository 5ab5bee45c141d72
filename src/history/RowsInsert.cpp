/*
 * Splits a flat list of values into batches of at most 100 rows and runs each as one multi-row
 * INSERT, keeping prepared statements for later calls that meet the same batch size.
 */
#include "history/RowsInsert.h"

#include <QStringList>
#include <algorithm>

namespace korvane {

namespace {
// Far below SQLite's and PostgreSQL's limits on parameters in one statement.
constexpr qsizetype MostRows = 100;
} // namespace

RowsInsert::RowsInsert(QSqlDatabase &db, QString head, int columns)
    : db_(db), head_(std::move(head)), columns_(columns) {}

std::optional<QSqlError> RowsInsert::insert(const QVariantList &values) {
    const qsizetype total = values.size() / columns_;
    // 250 rows go out as 100, 100 and 50: two statements are prepared, and the first runs twice.
    for (qsizetype first = 0; first < total; first += MostRows) {
        const qsizetype rows = std::min(MostRows, total - first);
        auto at = prepared_.find(rows);
        if (at == prepared_.end()) {
            const QString row =
                QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns_ - 1) + QLatin1Char(')');
            QStringList all;
            for (qsizetype i = 0; i < rows; ++i)
                all << row;
            QSqlQuery q(db_);
            if (!q.prepare(head_ + QStringLiteral(" VALUES ") + all.join(QStringLiteral(", "))))
                return q.lastError();
            // Kept only once prepare has succeeded, so a failed size is prepared afresh on the
            // next call.
            at = prepared_.emplace(rows, q).first;
        }
        QSqlQuery &q = at->second;
        const qsizetype from = first * columns_;
        for (qsizetype k = 0; k < rows * columns_; ++k)
            q.bindValue(static_cast<int>(k), values[from + k]);
        // Earlier batches have already run by now; undoing them takes a rollback by the caller.
        if (!q.exec()) return q.lastError();
    }
    return std::nullopt;
}

} // namespace korvane
