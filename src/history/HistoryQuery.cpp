#include "history/HistoryQuery.h"

#include "history/UnitRecord.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace korvane {

namespace {

QString likePattern(const QString &text) {
    QString escaped;
    for (const QChar c : text.toLower()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Local midnight of a day, as the stored UTC text.
QString startOfLocalDay(const QDate &day) {
    return recordedAtText(day.startOfDay(Qt::LocalTime));
}

} // namespace

SqlStatement historyWhere(const HistoryFilter &filter) {
    QStringList parts;
    QVariantList values;
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        const QString pattern = likePattern(text);
        parts << QStringLiteral("(lower(serial) LIKE ? ESCAPE '\\' OR lower(model) LIKE ? ESCAPE '\\'"
                                " OR lower(operator) LIKE ? ESCAPE '\\')");
        values << pattern << pattern << pattern;
    }
    if (!filter.verdict.isEmpty()) {
        parts << QStringLiteral("verdict = ?");
        values << filter.verdict;
    }
    if (filter.from.isValid()) {
        parts << QStringLiteral("recorded_at >= ?");
        values << startOfLocalDay(filter.from);
    }
    if (filter.to.isValid()) {
        parts << QStringLiteral("recorded_at < ?");
        values << startOfLocalDay(filter.to.addDays(1));
    }
    if (parts.isEmpty()) return {QStringLiteral("1=1"), {}};
    return {parts.join(QLatin1String(" AND ")), values};
}

SqlStatement historyPage(const HistoryFilter &filter, const HistoryCursor &after, int limit) {
    SqlStatement where = historyWhere(filter);
    if (!after.recordedAt.isEmpty()) {
        where.sql += QStringLiteral(" AND (recorded_at < ? OR (recorded_at = ? AND id < ?))");
        where.values << after.recordedAt << after.recordedAt << after.id;
    }
    where.sql = QStringLiteral("SELECT id, recorded_at, serial, vendor, model, operator, verdict FROM units"
                               " WHERE %1 ORDER BY recorded_at DESC, id DESC LIMIT %2")
                    .arg(where.sql)
                    .arg(limit);
    return where;
}

} // namespace korvane
