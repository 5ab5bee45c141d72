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

// Where a page of the newest-first list continues: after this row.
struct HistoryCursor {
    QString recordedAt; // empty: from the newest
    qint64 id = 0;
};

// SQL text with positional placeholders and the values to bind, in order.
struct SqlStatement {
    QString sql;
    QVariantList values;
};

// The WHERE part (without the word) for a filter; "1=1" when it lets everything through.
// Portable SQL: LIKE on lower() with an escape character, text comparison of the UTC times.
SqlStatement historyWhere(const HistoryFilter &filter);
// One page of history rows, newest first (recorded time, then key), continuing after `after`.
// Keyset paging, so page 500 costs what page 1 costs.
SqlStatement historyPage(const HistoryFilter &filter, const HistoryCursor &after, int limit);

} // namespace korvane

Q_DECLARE_METATYPE(korvane::HistoryFilter)
Q_DECLARE_METATYPE(korvane::HistoryCursor)
