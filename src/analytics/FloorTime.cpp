/*
 * Reads a floor's shift list and time zone setting, and turns UTC instants into the floor's local
 * day and clock reading. parseShifts sorts the shifts by start, and the binary search in
 * shiftIndexAt depends on that order. Both parsers report bad text in the error field of their
 * result. ZoneClock gathers the offsets of a span once in its constructor, so localMs needs no
 * more than a search.
 */
#include "analytics/FloorTime.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace korvane {

ShiftsParse parseShifts(const QString &text) {
    ShiftsParse out;
    if (text.trimmed().isEmpty()) return out;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        // Without a space the index is -1 and left() gives the whole entry, so "06:00" alone still
        // parses as a time and is refused below for its empty name.
        const qsizetype space = entry.indexOf(QLatin1Char(' '));
        const QTime start = QTime::fromString(entry.left(space), QStringLiteral("HH:mm"));
        const QString name = space < 0 ? QString() : entry.mid(space + 1).trimmed();
        if (!start.isValid() || name.isEmpty())
            return {{}, QStringLiteral("shift \"%1\" is not a start (HH:MM) and a name").arg(entry)};
        const bool taken = std::any_of(out.shifts.begin(), out.shifts.end(),
                                       [&](const Shift &s) { return s.start == start; });
        if (taken)
            return {{},
                    QStringLiteral("two shifts start at %1").arg(start.toString(QStringLiteral("HH:mm")))};
        out.shifts.push_back({start, name});
    }
    std::sort(out.shifts.begin(), out.shifts.end(),
              [](const Shift &a, const Shift &b) { return a.start < b.start; });
    return out;
}

int shiftIndexAt(const std::vector<Shift> &shifts, QTime localTime) {
    if (shifts.empty()) return -1;
    auto after = std::upper_bound(shifts.begin(), shifts.end(), localTime,
                                  [](QTime t, const Shift &s) { return t < s.start; });
    // The last start at or before the time wins: with 06:00, 14:00 and 22:00, 14:00 gives 1, while
    // 03:00 lies before the first start and wraps round to 2.
    return after == shifts.begin() ? int(shifts.size()) - 1 : int(std::prev(after) - shifts.begin());
}

QString shiftAt(const std::vector<Shift> &shifts, QTime localTime) {
    const int at = shiftIndexAt(shifts, localTime);
    return at < 0 ? QString() : shifts[std::size_t(at)].name;
}

ZoneParse floorZoneOf(const QString &setting) {
    const QString name = setting.trimmed();
    if (name.isEmpty()) return {QTimeZone::systemTimeZone(), {}};
    const QTimeZone zone(name.toUtf8());
    // A refused name still yields the system zone, as an empty setting does; the error text is
    // what tells the two apart.
    if (!zone.isValid())
        return {QTimeZone::systemTimeZone(),
                QStringLiteral("unknown time zone \"%1\" (an IANA name such as Europe/Berlin, or "
                               "UTC+02:00)")
                    .arg(name)};
    return {zone, {}};
}

QDate floorDayOf(const QDateTime &utc, const QTimeZone &zone) {
    return utc.toTimeZone(zone).date();
}

ZoneClock::ZoneClock(const QTimeZone &zone, qint64 fromMs, qint64 toMs) {
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs, Qt::UTC);
    // The lowest possible key gives localMs an entry to step back to for any instant; times before
    // the span take the offset at its start.
    offsets_.emplace_back(std::numeric_limits<qint64>::min(), zone.offsetFromUtc(from));
    if (!zone.hasTransitions()) return;
    for (const QTimeZone::OffsetData &t :
         zone.transitions(from, QDateTime::fromMSecsSinceEpoch(toMs, Qt::UTC)))
        offsets_.emplace_back(t.atUtc.toMSecsSinceEpoch(), t.offsetFromUtc);
}

qint64 ZoneClock::localMs(qint64 utcMs) const {
    const auto after =
        std::upper_bound(offsets_.begin(), offsets_.end(), utcMs,
                         [](qint64 ms, const std::pair<qint64, int> &o) { return ms < o.first; });
    return utcMs + qint64(std::prev(after)->second) * 1000;
}

} // namespace korvane
