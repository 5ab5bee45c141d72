#include "analytics/DateRange.h"

#include <QRegularExpression>

namespace korvane {

QString DateRange::fromText() const {
    return first.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z");
}

QString DateRange::toText() const {
    return last.addDays(1).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z");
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
                                     QDate today) {
    if (!from.isEmpty() || !to.isEmpty()) {
        const QDate first = dayOf(from), last = dayOf(to);
        if (!first.isValid() || !last.isValid() || last < first) return std::nullopt;
        return DateRange{first, last,
                         first.toString(Qt::ISODate) + QStringLiteral(" … ") + last.toString(Qt::ISODate)};
    }
    if (range == QLatin1String("today")) return DateRange{today, today, QStringLiteral("today")};
    if (range.isEmpty() || range == QLatin1String("7d"))
        return DateRange{today.addDays(-6), today, QStringLiteral("7 days")};
    if (range == QLatin1String("30d")) return DateRange{today.addDays(-29), today, QStringLiteral("30 days")};
    return std::nullopt;
}

} // namespace korvane
