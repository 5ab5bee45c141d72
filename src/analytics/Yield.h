#pragma once
#include "unit/PlanMark.h"

#include <QString>
#include <optional>

namespace korvane {

// One group's units and attempts (a model, a stand, a day or a test plan). A unit (a serial of one model)
// belongs to the model, stand and day of its first attempt ever, and to a range only when that
// attempt lies in it; an INCOMPLETE attempt is an attempt that did not pass. Attempts count by
// where and when each was made, so the parts add up to the whole.
struct YieldCounts {
    QString key;
    int units = 0;      // units whose first attempt ever lies in the range, in this group
    int attempts = 0;   // attempts made in the range, in this group, INCOMPLETE included
    int retests = 0;    // of those, attempts that were not a unit's first
    int firstPass = 0;  // units whose first attempt passed
    int finalPass = 0;  // units whose latest attempt (to the data's end) passed
    int incomplete = 0; // INCOMPLETE attempts among `attempts`
    bool operator==(const YieldCounts &) const = default;
    YieldCounts &operator+=(const YieldCounts &other);
};

// One plan revision's counts; `counts.key` is the plan's text (planMarkText).
struct PlanYield {
    PlanMark plan;
    YieldCounts counts;
    bool operator==(const PlanYield &) const = default;
};

// Shares of the units tested, or nothing when no unit was first tested in the range.
std::optional<double> firstPassYield(const YieldCounts &counts);
std::optional<double> finalYield(const YieldCounts &counts);

} // namespace korvane
