#pragma once
#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace korvane {

// What the History page lists: a text found in serial, model or operator (any case), one
// verdict or all, and a range of local dates (either end open).
struct HistoryFilter {
    QString text;
    QString verdict; // empty: every verdict
    QDate from, to;  // local calendar days, both included; invalid: open
};

// Where a page of the newest-first list continues: after this row, or from the newest.
// Not told by an empty time: a row written with one would start the list over, forever.
struct HistoryCursor {
    HistoryCursor() = default; // from the newest
    HistoryCursor(QString recordedAt, qint64 id)
        : recordedAt(std::move(recordedAt)), id(id), fromNewest(false) {}
    QString recordedAt;
    qint64 id = 0;
    bool fromNewest = true;
};

// SQL text with positional placeholders and the values to bind, in order.
struct SqlStatement {
    QString sql;
    QVariantList values;
};

enum class SqlDialect { Sqlite, Postgres };

// The WHERE part (without the word) for a filter; "1=1" when it lets everything through.
// SQLite's also leaves out rows whose recorded time is not text.
// Text matching ignores case the engine's way: SQLite's LIKE (ASCII letters), PostgreSQL's ILIKE.
SqlStatement historyWhere(const HistoryFilter &filter, SqlDialect dialect);
// One page of history rows, newest first (recorded time, then key), continuing after `after`.
// Keyset paging, so page 500 costs what page 1 costs. `withPlan`: the rows' plan columns too
// (schema 4 on).
SqlStatement historyPage(const HistoryFilter &filter, const HistoryCursor &after, int limit,
                         SqlDialect dialect, bool withPlan = true);

} // namespace korvane

Q_DECLARE_METATYPE(korvane::HistoryFilter)
Q_DECLARE_METATYPE(korvane::HistoryCursor)
