#pragma once
#include "unit/UnitChecks.h"

namespace korvane {

// The PFC run's efficiency row at the load points of the rated power, and the numbers it judged.
void efficiencyRow(const UnitInput &in, const TestRun &run, const TestResultStore &values,
                   UnitReport &report);

} // namespace korvane
