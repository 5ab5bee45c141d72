#pragma once
#include "program/Program.h"

#include <QString>

namespace korvane {

// The folder "plans" beside settings.ini.
QString plansFolder(const ProgramState &state);

// The stand's copy of the plans published to the floor's database, inside the plans folder.
QString publishedPlansFolder(const ProgramState &state);

// Reads the plans folder and the published copies into state.plans; the refused files are said
// once, in one notice.
void LoadPlans(Program &program);
// Reads the plans again after new copies arrived; an active plan of which another revision
// arrived runs by the new one (while a test runs, from the next unit on).
void ReloadPlans(Program &program);
// The status line after the published plans were asked for.
QString plansRefreshedText(int published, int changed);
QString plansNotRefreshedText(const QString &reason);
QString refusedPlansText(const QList<PlanFault> &faults);

// The stand runs by `plan` (none: by its own settings): the values of the plan before are the
// stand's again, the plan's own replace them, and the auto-test boxes show the result, those the
// plan holds read-only. While anything runs it waits for the next unit, said in the status line,
// returning false.
bool SelectPlan(ProgramState &state, Controls &controls, const TestPlan *plan);
// At start, after the plans are read: the plan the stand ran by before, taken again by name (its
// latest revision here), or a notice that it is gone.
void RestoreActivePlan(Program &program);
// The plan chosen while a test ran, taken before a new unit begins.
void TakeNextUnitPlan(ProgramState &state, Controls &controls);

// A scan into the serial number box that equals a plan's code: true when it selected a plan, and
// the box waits for the unit's serial number.
bool PlanCodeScanned(ProgramState &state, Controls &controls, const QString &text);

} // namespace korvane
