/*
 * Turns recording times into UTC text and back, keeping milliseconds so a stored time reads back
 * as the same instant.
 */
#include "unit/UnitRecord.h"

#include <QTimeZone>

namespace korvane {

QString recordedAtText(const QDateTime &utc) {
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime recordedAtFromText(const QString &text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

} // namespace korvane
