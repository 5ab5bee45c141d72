#pragma once
#include "program/Program.h"

#include <QString>

namespace korvane {

// The folder "plans" beside settings.ini.
QString plansFolder(const ProgramState &state);

// Reads the plans folder into state.plans; the refused files are said once, in one notice.
void LoadPlans(Program &program);
QString refusedPlansText(const QList<PlanFault> &faults);

// The stand runs by `plan` (none: by its own settings): the values of the plan before are the
// stand's again, the plan's own replace them, and the auto-test boxes show the result, those the
// plan holds read-only. Refused with a status line, returning false, while anything runs.
bool SelectPlan(ProgramState &state, Controls &controls, const TestPlan *plan);

// A scan into the serial number box that equals a plan's code: true when it selected a plan, and
// the box waits for the unit's serial number.
bool PlanCodeScanned(ProgramState &state, Controls &controls, const QString &text);

} // namespace korvane
