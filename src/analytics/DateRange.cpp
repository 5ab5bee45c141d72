#include "analytics/DateRange.h"

#include <QDateTime>
#include <QRegularExpression>

namespace korvane {

namespace {
// A day with no midnight (a zone that skips it) begins at its first wall-clock time, which Qt
// gives for the skipped one.
qint64 midnightOf(QDate day, const QTimeZone &zone) {
    return QDateTime(day, QTime(0, 0), zone).toMSecsSinceEpoch();
}

// As the stands write recorded_at.
QString storedText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}
} // namespace

qint64 DateRange::fromMs() const {
    return midnightOf(first, zone);
}

qint64 DateRange::toMs() const {
    return midnightOf(last.addDays(1), zone);
}

QString DateRange::fromText() const {
    return storedText(fromMs());
}

QString DateRange::toText() const {
    return storedText(toMs());
}

QString DateRange::query() const {
    return QStringLiteral("from=%1&to=%2").arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
}

namespace {
// Exactly YYYY-MM-DD: Qt's ISO reader takes a date with a time or other text after it.
QDate dayOf(const QString &text) {
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return day.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}
} // namespace

std::optional<DateRange> dateRangeOf(const QString &range, const QString &from, const QString &to,
                                     QDate today, const QTimeZone &zone) {
    if (!from.isEmpty() || !to.isEmpty()) {
        const QDate first = dayOf(from), last = dayOf(to);
        if (!first.isValid() || !last.isValid() || last < first) return std::nullopt;
        return DateRange{first, last,
                         first.toString(Qt::ISODate) + QStringLiteral(" … ") + last.toString(Qt::ISODate),
                         zone};
    }
    if (range == QLatin1String("today")) return DateRange{today, today, QStringLiteral("today"), zone};
    if (range.isEmpty() || range == QLatin1String("7d"))
        return DateRange{today.addDays(-6), today, QStringLiteral("7 days"), zone};
    if (range == QLatin1String("30d"))
        return DateRange{today.addDays(-29), today, QStringLiteral("30 days"), zone};
    return std::nullopt;
}

} // namespace korvane
