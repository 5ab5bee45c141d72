// The floor's calendar: days in its own time zone, and the shifts it names.
#include "analytics/AttemptLedger.h"
#include "analytics/FloorTime.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

QTime at(int h, int m) {
    return QTime(h, m);
}

// Entries may come in any order and with loose spaces: they are returned sorted by start, trimmed
// at the ends, with the space inside "Late shift" kept. No text at all means no shifts and is not
// an error.
TEST(FloorShifts, ReadWholeOrRefusedWhole) {
    const auto three = parseShifts(QStringLiteral("22:00 Night, 06:00 Early,14:00  Late shift "));
    ASSERT_TRUE(three.error.isEmpty()) << three.error;
    const std::vector<Shift> sorted{{at(6, 0), QStringLiteral("Early")},
                                    {at(14, 0), QStringLiteral("Late shift")},
                                    {at(22, 0), QStringLiteral("Night")}};
    EXPECT_EQ(three.shifts, sorted);
    EXPECT_TRUE(parseShifts(QString()).shifts.empty());
    EXPECT_TRUE(parseShifts(QString()).error.isEmpty());

    // One bad entry refuses the whole list, so the good "06:00 Early" beside it is not returned
    // either. The rows are a missing name, a time without minutes, an hour past 23, the same start
    // twice and an empty entry between commas.
    for (const char *bad :
         {"06:00 Early, 14:00", "6 Early", "25:00 Late", "06:00 A, 06:00 B", "06:00 Early,, 14:00 Late"}) {
        const auto refused = parseShifts(QString::fromUtf8(bad));
        EXPECT_FALSE(refused.error.isEmpty()) << bad;
        EXPECT_TRUE(refused.shifts.empty()) << bad;
    }
}

// A shift holds from its start up to, but not including, the next one: 13:59 is still Early, 14:00
// is Late. A time before the first start, such as 05:59, wraps round to the last shift.
TEST(FloorShifts, TheLastShiftRunsPastMidnight) {
    const auto shifts = parseShifts(QStringLiteral("06:00 Early, 14:00 Late, 22:00 Night")).shifts;
    struct Row {
        QTime time;
        const char *shift;
    };
    for (const Row &row :
         {Row{at(6, 0), "Early"}, Row{at(13, 59), "Early"}, Row{at(14, 0), "Late"}, Row{at(22, 0), "Night"},
          Row{at(23, 59), "Night"}, Row{at(0, 0), "Night"}, Row{at(5, 59), "Night"}})
        EXPECT_EQ(shiftAt(shifts, row.time), QString::fromUtf8(row.shift)) << row.time.toString();
    // Without shifts there is no name to give, and the answer is empty text.
    EXPECT_TRUE(shiftAt({}, at(12, 0)).isEmpty());
}

TEST(FloorDays, ALateUtcRecordBelongsToTheNextLocalDay) {
    const auto plusTwo = floorZoneOf(QStringLiteral("UTC+02:00"));
    ASSERT_TRUE(plusTwo.error.isEmpty()) << plusTwo.error;
    const QDateTime late(QDate(2026, 5, 6), QTime(23, 30), QTimeZone::utc());
    // 23:30 UTC is 01:30 on the 7th at +02:00, while in UTC the same instant stays on the 6th.
    EXPECT_EQ(floorDayOf(late, plusTwo.zone), QDate(2026, 5, 7));
    EXPECT_EQ(floorDayOf(late, QTimeZone::utc()), QDate(2026, 5, 6));
    const QDateTime early(QDate(2026, 5, 6), QTime(1, 30), QTimeZone::utc());
    // The other direction: 01:30 UTC less three hours is 22:30 on the day before.
    EXPECT_EQ(floorDayOf(early, floorZoneOf(QStringLiteral("UTC-03:00")).zone), QDate(2026, 5, 5));

    // An empty zone name is accepted, while an unknown one is reported as an error.
    EXPECT_TRUE(floorZoneOf(QString()).error.isEmpty());
    EXPECT_FALSE(floorZoneOf(QStringLiteral("Mars/Olympus")).error.isEmpty());
}

// The ledger's days, a range's bounds and the wall clock across a change of offset, in the
// floor's zone rather than UTC.
TEST(FloorDays, RangesAndDaysFollowTheFloorsZone) {
    const QTimeZone plusTwo = floorZoneOf(QStringLiteral("UTC+02:00")).zone;
    // The date passed in is the floor's own day. Midnight on 7 May at +02:00 is 22:00 UTC on the
    // 6th, so both bounds fall two hours before the UTC midnights.
    const auto range = *dateRangeOf(QStringLiteral("today"), {}, {}, QDate(2026, 5, 7), plusTwo);
    EXPECT_EQ(range.fromText(), QStringLiteral("2026-05-06T22:00:00.000Z"));
    EXPECT_EQ(range.toText(), QStringLiteral("2026-05-07T22:00:00.000Z"));

    // Two units tried on the same UTC day but on either side of 22:00 UTC, the floor's midnight at
    // +02:00. In UTC they share a day; on the floor they do not.
    AttemptLedger ledger;
    ledger.add({1, QStringLiteral("SN-A"), QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("PASS"),
                QStringLiteral("2026-05-06T23:30:00.000Z"), QStringLiteral("op")});
    ledger.add({2, QStringLiteral("SN-B"), QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("FAIL"),
                QStringLiteral("2026-05-06T21:30:00.000Z"), QStringLiteral("op")});
    const struct {
        QTimeZone zone;
        const char *day;
        int units;
    } cases[] = {
        {plusTwo, "2026-05-07", 1}, // 23:30 UTC is 01:30 the next day
        {plusTwo, "2026-05-06", 1}, // 21:30 UTC is 23:30 the same day
        {QTimeZone::utc(), "2026-05-06", 2},
        {QTimeZone::utc(), "2026-05-07", 0},
    };
    for (const auto &c : cases) {
        const QDate day = QDate::fromString(QLatin1String(c.day), Qt::ISODate);
        // The same day as first and last gives a range of one day, its bounds taken in the case's
        // zone.
        const auto s =
            ledger.yields(*dateRangeOf({}, QLatin1String(c.day), QLatin1String(c.day), day, c.zone));
        SCOPED_TRACE(std::string(c.zone.id().constData()) + " " + c.day);
        EXPECT_EQ(s.total.units, c.units);
        // A day without units gets no row, so the list is empty rather than holding a zero. It is
        // an ASSERT because front() below needs the row.
        ASSERT_EQ(s.days.size(), c.units > 0 ? 1u : 0u);
        if (c.units > 0) {
            EXPECT_EQ(s.days.front().key, QLatin1String(c.day));
        }
    }

    // Berlin goes from +1 to +2 at 01:00 UTC on 2026-03-29.
    const QTimeZone berlin("Europe/Berlin");
    const qint64 change = QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // The clock is built for a window in milliseconds, here one day of 86,400,000 on each side of
    // the change.
    const ZoneClock clock(berlin, change - 86'400'000, change + 86'400'000);
    // The last millisecond before the change is still one hour ahead (3,600,000 ms); the instant
    // of the change itself is already two hours ahead.
    EXPECT_EQ(clock.localMs(change - 1) - (change - 1), 3'600'000);
    EXPECT_EQ(clock.localMs(change) - change, 7'200'000);
}

// Each first attempt counts in the shift and, on a day's page, the local hour it began in; the
// night shift runs past midnight; the parts add up to the day.
TEST(FloorDays, YieldPerShiftAndPerHourOfTheFloorsClock) {
    const QTimeZone plusTwo = floorZoneOf(QStringLiteral("UTC+02:00")).zone;
    const auto shifts = parseShifts(QStringLiteral("06:00 Early, 14:00 Late, 22:00 Night")).shifts;
    AttemptLedger ledger;
    const struct {
        const char *at, *verdict;
    } attempts[] = {
        {"2026-05-06T03:30:00.000Z", "PASS"}, // 05:30: still the night that began the day before
        {"2026-05-06T04:30:00.000Z", "FAIL"}, // 06:30 Early
        {"2026-05-06T12:00:00.000Z", "PASS"}, // 14:00 sharp: Late begins
        {"2026-05-06T21:30:00.000Z", "PASS"}, // 23:30 Night
    };
    // Each attempt gets its own id and serial number, SN-1 to SN-4, so each one is the first
    // attempt of its unit.
    qint64 id = 0;
    for (const auto &a : attempts)
        ledger.add({++id, QStringLiteral("SN-%1").arg(id), QStringLiteral("M"), QStringLiteral("S"),
                    QLatin1String(a.verdict), QLatin1String(a.at), QStringLiteral("op")});
    const auto day =
        ledger.yields(*dateRangeOf(QStringLiteral("today"), {}, {}, QDate(2026, 5, 6), plusTwo), {}, shifts);
    // Rows come in the order of the shifts' starts. Night has two: 05:30 and 23:30 both fall on
    // the calendar day 6 May, although they belong to two different nights.
    const std::vector<std::pair<QString, int>> perShift{
        {QStringLiteral("Early"), 1}, {QStringLiteral("Late"), 1}, {QStringLiteral("Night"), 2}};
    ASSERT_EQ(day.shifts.size(), 3u);
    // Starts with the total's key, so that the comparison after the loop turns on the added
    // counts.
    YieldCounts sum{day.total.key};
    for (std::size_t i = 0; i < perShift.size(); ++i) {
        EXPECT_EQ(day.shifts[i].key, perShift[i].first);
        EXPECT_EQ(day.shifts[i].units, perShift[i].second);
        sum += day.shifts[i];
    }
    EXPECT_EQ(sum, day.total);
    EXPECT_EQ(day.shifts[0].firstPass, 0); // the Early unit failed
    QStringList hours;
    for (const YieldCounts &h : day.hours)
        hours << h.key;
    // Only hours in which an attempt began are listed, by the floor's clock: 03:30 UTC appears as
    // 05:00.
    EXPECT_EQ(hours, (QStringList{QStringLiteral("05:00"), QStringLiteral("06:00"), QStringLiteral("14:00"),
                                  QStringLiteral("23:00")}));
    // Hours are for one day; without shifts named there are no shift rows.
    EXPECT_TRUE(
        ledger.yields(*dateRangeOf(QStringLiteral("7d"), {}, {}, QDate(2026, 5, 6), plusTwo), {}, shifts)
            .hours.empty());
    EXPECT_TRUE(ledger.yields(*dateRangeOf(QStringLiteral("today"), {}, {}, QDate(2026, 5, 6), plusTwo))
                    .shifts.empty());
}

} // namespace
