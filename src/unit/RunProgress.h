#pragma once
#include "unit/UnitRuns.h"

#include <QString>
#include <optional>

namespace korvane {

// What the progress bar under the Auto-testing box shows for one run.
struct RunProgress {
    int received = 0;
    int expected = 0;
    QString text; // "Cross-load (KHX): 3400 of 12000 points, 0:42 elapsed, about 1:49 left"
};

RunProgress runProgress(const TestRun &run, int64_t nowMs);

// The run the bar follows: the running one started last, else the one that ended last; never
// a run read from a file.
std::optional<TestKind> progressTest(const UnitRuns &unit);

// m:ss, or h:mm:ss from an hour on.
QString durationText(int64_t ms);

} // namespace korvane
