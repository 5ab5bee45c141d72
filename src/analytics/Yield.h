#pragma once
#include <QString>
#include <optional>

namespace korvane {

// One group's attempts (a model, a stand or a day) as the database counts them. A serial's
// first and latest judged attempt decide first-pass and final yield; an INCOMPLETE attempt
// says nothing about the unit, so it is counted apart and never enters either yield.
struct YieldCounts {
    QString key;
    int units = 0;       // distinct serials, INCOMPLETE-only ones included
    int judgedUnits = 0; // serials with at least one PASS or FAIL
    int attempts = 0;    // every record, INCOMPLETE included
    int firstPass = 0;   // serials whose first judged attempt passed
    int finalPass = 0;   // serials whose latest judged attempt passed
    int incomplete = 0;  // INCOMPLETE records
    bool operator==(const YieldCounts &) const = default;
};

// Shares of judged units, or nothing when no unit was judged.
std::optional<double> firstPassYield(const YieldCounts &counts);
std::optional<double> finalYield(const YieldCounts &counts);

} // namespace korvane
