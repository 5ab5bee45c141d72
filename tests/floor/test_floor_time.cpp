// The floor's calendar: days in its own time zone, and the shifts it names.
#include "analytics/FloorTime.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

QTime at(int h, int m) {
    return QTime(h, m);
}

TEST(FloorShifts, ReadWholeOrRefusedWhole) {
    const auto three = parseShifts(QStringLiteral("22:00 Night, 06:00 Early,14:00  Late shift "));
    ASSERT_TRUE(three.error.isEmpty()) << three.error;
    const std::vector<Shift> sorted{{at(6, 0), QStringLiteral("Early")},
                                    {at(14, 0), QStringLiteral("Late shift")},
                                    {at(22, 0), QStringLiteral("Night")}};
    EXPECT_EQ(three.shifts, sorted);
    EXPECT_TRUE(parseShifts(QString()).shifts.empty());
    EXPECT_TRUE(parseShifts(QString()).error.isEmpty());

    for (const char *bad :
         {"06:00 Early, 14:00", "6 Early", "25:00 Late", "06:00 A, 06:00 B", "06:00 Early,, 14:00 Late"}) {
        const auto refused = parseShifts(QString::fromUtf8(bad));
        EXPECT_FALSE(refused.error.isEmpty()) << bad;
        EXPECT_TRUE(refused.shifts.empty()) << bad;
    }
}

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
    EXPECT_TRUE(shiftAt({}, at(12, 0)).isEmpty());
}

TEST(FloorDays, ALateUtcRecordBelongsToTheNextLocalDay) {
    const auto plusTwo = floorZoneOf(QStringLiteral("UTC+02:00"));
    ASSERT_TRUE(plusTwo.error.isEmpty()) << plusTwo.error;
    const QDateTime late(QDate(2026, 5, 6), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(floorDayOf(late, plusTwo.zone), QDate(2026, 5, 7));
    EXPECT_EQ(floorDayOf(late, QTimeZone::utc()), QDate(2026, 5, 6));
    const QDateTime early(QDate(2026, 5, 6), QTime(1, 30), QTimeZone::utc());
    EXPECT_EQ(floorDayOf(early, floorZoneOf(QStringLiteral("UTC-03:00")).zone), QDate(2026, 5, 5));

    EXPECT_TRUE(floorZoneOf(QString()).error.isEmpty());
    EXPECT_FALSE(floorZoneOf(QStringLiteral("Mars/Olympus")).error.isEmpty());
}

} // namespace
