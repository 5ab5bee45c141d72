/*
 * Turns raw texts, numbers and time stamps into what pages and charts print. An absent number
 * becomes a dash, and texts are escaped in one pass, so the ampersand of a new entity is not
 * escaped again.
 */
#include "analytics/Markup.h"

#include <QDateTime>
#include <QUrl>
#include <cmath>

namespace korvane {

QString escaped(const QString &text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Tab, line feed and carriage return are the only characters below 0x20 that XML
            // allows.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                c != QLatin1Char('\r'))
                out += QChar(0xFFFD);
            else
                out += c;
        }
    }
    return out;
}

QString queryValue(const QString &text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString fixed(std::optional<double> value, int decimals) {
    if (!value) return QStringLiteral("—");
    // A Cpk is infinite when the spread is zero.
    if (std::isinf(*value)) return *value > 0 ? QStringLiteral("∞") : QStringLiteral("−∞");
    return QString::number(*value, 'f', decimals);
}

QString percent(std::optional<double> share) {
    if (!share) return QStringLiteral("—");
    // 0.975 gives "97.5 %".
    return fixed(*share * 100.0, 1) + QStringLiteral(" %");
}

QString shownTime(const QString &stored) {
    const QDateTime t = QDateTime::fromString(stored, Qt::ISODateWithMs);
    // A text that does not parse comes back unchanged, so callers must still escape the result.
    return t.isValid() ? t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : stored;
}

} // namespace korvane
