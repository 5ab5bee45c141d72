#pragma once
#include "settings/Settings.h"
#include "unit/PlusLevels.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

namespace korvane {

inline const QString PsuTestName = QStringLiteral("PSU");
// The switching rows, and the names their measurements carry.
inline const QString PwrOkDelayName = QStringLiteral("PWR_OK delay");
inline const QString PwrOkOffName = QStringLiteral("PWR_OK off time after switch-off");

// Everything the checks read: the unit's runs (their own values, parameters and mains), never the
// store the graphs show, nor the settings' test parameters.
struct UnitInput {
    const UnitRuns &runs;
    const Settings &settings; // Tresholds, Verdicts and the Sequence's tests, which are required
    uint16_t ratedPower = 0;  // PSU Power, W
    // The 80 PLUS level a unit must reach; none: the lowest, the level reached only reported.
    std::optional<PlusLevel> requiredEfficiency = std::nullopt;
};

// The row an aborted unit carries, and why its verdict is INCOMPLETE.
inline const QString SequenceTestName = QStringLiteral("Sequence");
QString abortedReason(const QString &step);

// The message that stands for the efficiency check while the PSU has no rated power.
QString noRatedPowerText();

// Every check of the unit in the order of the tests, then the PSU's switching, and the verdict.
UnitReport ComputeUnitReport(const UnitInput &input);

// Whether grid point n lies within the run's total power (always, when the run has none).
bool withinEnvelope(const TestParameters &parameters, int n);

// The load of a grid point, in the graphs' scale: row r is (r + 1) / 60 of the +3.3V and +5V
// power, column c (c + 1) / 200 of the +12V power of the run.
QString gridLoadText(const TestParameters &parameters, int n);

} // namespace korvane
