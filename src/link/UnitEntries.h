#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korvane {

// Where a unit's testing begins, as the traffic log names it: a log holds a whole shift, and a
// replay must know which runs and switching belong to which unit.
enum class UnitStart { TestUnit, NewUnit, LoadData, History };

struct UnitBegins {
    UnitStart how = UnitStart::TestUnit;
    QString serial; // empty when the box was
    bool operator==(const UnitBegins &) const = default;
};

struct UnitRecorded {
    QString verdict; // "PASS", "FAIL", "INCOMPLETE"
    QString serial;
    bool operator==(const UnitRecorded &) const = default;
};

QString unitStartName(UnitStart how); // "Test Unit", "New Unit", "Load Data", "History"

// The text after the time stamp: "Unit begins: Test Unit; SN-2001", "Unit recorded: PASS; SN-2001".
// The serial number comes last and runs to the line's end, so it may hold any character but a line
// break, which becomes a space.
QByteArray unitBeginsEntry(const UnitBegins &entry);
QByteArray unitRecordedEntry(const UnitRecorded &entry);

// The entries' text after "Unit begins: " or "Unit recorded: "; none when it is not one.
std::optional<UnitBegins> parseUnitBegins(QByteArrayView text);
std::optional<UnitRecorded> parseUnitRecorded(QByteArrayView text);

} // namespace korvane
