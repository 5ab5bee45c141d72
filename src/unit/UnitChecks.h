#pragma once
#include "results/TestResultStore.h"
#include "settings/Settings.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

#include <QByteArray>

namespace korvane {

inline const QString PsuTestName = QStringLiteral("PSU");

// Everything the checks read; the store is read only where the runs say points arrived.
struct UnitInput {
    const TestResultStore &store;
    const UnitRuns &runs;
    const Settings &settings; // Tresholds and Verdicts
    uint16_t ratedPower = 0;  // PSU Power, W
    QByteArray acVoltageText; // first field of the last "!MVC", as shown
};

// The message that stands for the efficiency check while the PSU has no rated power.
QString noRatedPowerText();

// Every check of the unit in the order of the tests, then the PSU's switching, and the verdict.
UnitReport ComputeUnitReport(const UnitInput &input);

// The load of a grid point, in the graphs' scale: row r is (r + 1) / 60 of the +3.3V and +5V
// power, column c (c + 1) / 200 of the +12V power of the run.
QString gridLoadText(const TestParameters &parameters, int n);

} // namespace korvane
