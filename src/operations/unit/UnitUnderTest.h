#pragma once
#include "link/UnitEntries.h"
#include "program/Controls.h"
#include "program/ProgramState.h"
#include "unit/PlanMark.h"
#include "unit/UnitChecks.h"

#include <QByteArrayView>
#include <QString>

namespace korvane {

// The unit under test from its first run to the next unit: the one place its runs, its identity
// and its end are written. Recording it is in UnitRecording.h.

// Test Unit begins an attempt: nothing of the last unit's runs, results or graphs is left, and
// its serial number (and the operator) are kept with it until the next unit begins. The traffic
// log says where each unit begins (here, at "New Unit" and at a loaded unit) and where it was
// recorded, unless [General] LogUnitEntries=0, so a shift's log is judged again unit by unit.
void BeginUnit(ProgramState &state, Controls &controls, const QString &serial);
// "Clear graphs": a new unit without runs, named again by the Report page's boxes.
void ClearUnit(ProgramState &state, Controls &controls);
// "New Unit": cleared, and its serial number emptied for the next unit.
void NewUnitClicked(ProgramState &state, Controls &controls);
// A whole unit read into the store (a data file, a record opened from the History list): all of
// its points count, judged in the context its record kept (none for a plain file).
void TakeLoadedRuns(ProgramState &state, const UnitContext &recorded = {});
void LogUnitBegins(ProgramState &state, const UnitBegins &entry);
void LogUnitRecorded(ProgramState &state, const UnitRecorded &entry);

// The Report page's boxes name the unit: the serial number is the PSU record's (cut as the PSU
// Info box cuts it) and the operator is kept in [General] Operator; both are written to
// settings.ini at once.
void ReportSerialNumberEdited(ProgramState &state, const QString &text);
void ReportOperatorEdited(ProgramState &state, const QString &text);
// After a unit is done the box waits for the next scan; the unit keeps its serial number.
void EmptySerialForNextUnit(ProgramState &state, Controls &controls);
// Who the unit is: as kept when it began, else as the boxes name it now. The serial number is as
// the PSU record holds it (and the data file writes it); records and file names trim it.
UnitIdentity unitIdentityOf(const ProgramState &state);
// What judges the unit now: its runs, the settings and rated power (a plan's where one is active)
// and the plan's required efficiency.
UnitInput unitInputOf(const ProgramState &state);
// The plan that judges it, as its record and files name it.
PlanMark planMarkOf(const ProgramState &state);

// What the stand reports of a run, into the unit's runs. A start frame sent (from its button, the
// Debug tab or a replayed log) gives the test's next run its parameters.
void UnitStartSent(ProgramState &state, QByteArrayView frame);
void UnitRunStarted(ProgramState &state, TestKind test);
// A point with the fields in `fields` arrived: into the unit's run first (which may begin a new
// run), then `write(store)` puts its values into the store the graphs show and, when the unit's
// run took the point, into the run's own values.
bool UnitPointArrived(ProgramState &state, TestKind test, int n, FieldMask fields);
template <typename Write>
void StorePoint(ProgramState &state, TestKind test, int n, FieldMask fields, Write write) {
    const bool taken = UnitPointArrived(state, test, n, fields);
    write(state.store);
    if (taken) write(state.unit.values());
}
// The one end of a run, by the stand (Ended) or by the program (Interrupted, Stopped), also one
// outside a run: then UnitRuns::runEnded.
void UnitRunEnded(ProgramState &state, TestKind test, RunState how);
// A start given up before the stand answered: the run counts as stopped, with no end to draw.
void UnitStartAbandoned(ProgramState &state, TestKind test);
// The operator cut the unit's testing short at `step`: it is not judged to its end, nor
// recorded unless the operator asks.
void UnitAbortedAt(UnitRuns &unit, const QString &step);
// PWR_OK delay ("!TN", on) and off time ("!TF"), ms, and the mains voltage as reported ("!MVC").
void UnitPowerGood(UnitRuns &unit, bool on, uint16_t ms);
void UnitMainsSeen(UnitRuns &unit, QByteArrayView voltsText);
// The stand's error state ("!ERR"): a run keeps each error that began while it ran.
void UnitStandError(UnitRuns &unit, QByteArrayView code);
// Now for the unit's runs, ms since the epoch: in a replay, when the log says it happened, so a
// re-judged report tells when the unit was tested.
int64_t UnitClockMs(const ProgramState &state);

} // namespace korvane
