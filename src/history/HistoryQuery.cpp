#include "history/HistoryQuery.h"

#include "history/PlanColumns.h"
#include "unit/UnitRecord.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace korvane {

namespace {

bool hasLikeSpecials(const QString &text) {
    return text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('%')) ||
           text.contains(QLatin1Char('_'));
}

QString likePattern(const QString &text) {
    QString escaped;
    for (const QChar c : text) {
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

SqlStatement historyWhere(const HistoryFilter &filter, SqlDialect dialect) {
    QStringList parts;
    QVariantList values;
    // SQLite keeps bytes in a text column as bytes, which sort after every text, so no text
    // cursor pages past them. This program writes text: a row with bytes there is another
    // writer's damage, left out of the list as a date range leaves it out already.
    if (dialect == SqlDialect::Sqlite) parts << QStringLiteral("typeof(recorded_at) = 'text'");
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        const QString pattern = likePattern(text);
        // SQLite's LIKE already ignores the case of ASCII letters, and runs at half the speed
        // with an ESCAPE clause, so it gets one only when the text needs it.
        const QString like = dialect == SqlDialect::Postgres ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                             : hasLikeSpecials(text)         ? QStringLiteral(" LIKE ? ESCAPE '\\'")
                                                             : QStringLiteral(" LIKE ?");
        parts << QLatin1Char('(') + QStringLiteral("serial") + like + QStringLiteral(" OR model") + like +
                     QStringLiteral(" OR operator") + like + QLatin1Char(')');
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

SqlStatement historyPage(const HistoryFilter &filter, const HistoryCursor &after, int limit,
                         SqlDialect dialect, bool withPlan) {
    SqlStatement where = historyWhere(filter, dialect);
    if (!after.fromNewest) {
        // A row value, so both engines seek the index to the cursor rather than scan up to it.
        where.sql += QStringLiteral(" AND (recorded_at, id) < (?, ?)");
        // A null text would bind as NULL, before which no row comes.
        where.values << (after.recordedAt.isNull() ? QStringLiteral("") : after.recordedAt) << after.id;
    }
    where.sql = QStringLiteral("SELECT id, recorded_at, serial, vendor, model, operator, verdict%1 FROM units"
                               " WHERE %2 ORDER BY recorded_at DESC, id DESC LIMIT %3")
                    .arg(planColumnList(withPlan), where.sql)
                    .arg(limit);
    return where;
}

} // namespace korvane
