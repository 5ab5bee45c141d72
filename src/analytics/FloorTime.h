#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <vector>

namespace korvane {

// A floor's shift as it names it: from its start until the next shift's start, across midnight
// for the last one of the day.
struct Shift {
    QTime start;
    QString name;
    bool operator==(const Shift &) const = default;
};

struct ShiftsParse {
    std::vector<Shift> shifts; // by start time of day
    QString error;             // empty when the text was read whole
};

// "06:00 Early, 14:00 Late, 22:00 Night": a start (HH:MM) and a name per shift. Nothing is half
// taken: a bad entry, an empty name or two shifts starting at one time refuse the whole text.
ShiftsParse parseShifts(const QString &text);

// The shift a local time of day falls in; before the day's first start it is still the last
// shift of the day before. Empty when the floor names no shifts.
QString shiftAt(const std::vector<Shift> &shifts, QTime localTime);
// The same as an index into `shifts`; -1 when there are none.
int shiftIndexAt(const std::vector<Shift> &shifts, QTime localTime);

struct ZoneParse {
    QTimeZone zone;
    QString error;
};

// "Europe/Berlin", "UTC+02:00" or empty for the computer's own zone.
ZoneParse floorZoneOf(const QString &setting);

// Stored times are UTC; the floor's day is the local calendar day of the zone it names.
QDate floorDayOf(const QDateTime &utc, const QTimeZone &zone);

// How the floor reads its clock: its zone and the shifts it names ([Floor] TimeZone, Shifts).
struct FloorCalendar {
    QTimeZone zone = QTimeZone::utc();
    std::vector<Shift> shifts;
};

// Local wall-clock time of many UTC instants in one span, from the zone's transitions in it, so
// a year of attempts needs no zone lookup each.
class ZoneClock {
public:
    ZoneClock(const QTimeZone &zone, qint64 fromMs, qint64 toMs);
    // Milliseconds since the epoch as the wall clock reads them.
    qint64 localMs(qint64 utcMs) const;

private:
    std::vector<std::pair<qint64, int>> offsets_; // from this UTC ms, this offset in seconds
};

} // namespace korvane
