#pragma once
#include <QDate>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace korvane {

// The span a page covers: whole days of the floor's zone, as recorded_at text bounds [from, to)
// in UTC, so the database compares text with text and uses its index.
struct DateRange {
    QDate first, last; // whole local days, both included
    QString label;     // "today", "7 days", "30 days" or "2026-05-01 … 2026-05-10"
    QTimeZone zone = QTimeZone::utc();
    qint64 fromMs() const; // the first day's local midnight, in ms since the epoch (UTC)
    qint64 toMs() const;   // the midnight after the last day
    QString fromText() const;
    QString toText() const;
    QString query() const; // the page's query string that names this range again
};

// From a page's query: range=today|7d|30d, or from=YYYY-MM-DD and to=YYYY-MM-DD. Nothing (the
// caller answers 400) for unknown words, bad dates or to before from; 7 days when nothing is given.
std::optional<DateRange> dateRangeOf(const QString &range, const QString &from, const QString &to,
                                     QDate today, const QTimeZone &zone = QTimeZone::utc());

} // namespace korvane
