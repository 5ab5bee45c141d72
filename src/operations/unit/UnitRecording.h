#pragma once
#include "program/Program.h"
#include "unit/UnitRecord.h"

#include <optional>

namespace korvane {

// The unit under test as a record, composed from the records alone (its identity as the unit
// keeps it, its runs, the checks they give), and recorded through the program's recorder.

// The unit in memory as a record: the identity given, the PSU record's texts, the stand from this
// machine and its serial device, the data file of what the runs measured exactly as "Save Data"
// writes it, compressed.
UnitRecord unitRecordOf(const ProgramState &state, const QString &operatorName, const QString &verdict,
                        const QList<RecordedCheck> &checks);
// The unit under test with its checks and verdict as they stand now.
UnitRecord ComposeUnitRecord(const ProgramState &state);
// The stand as the record names it: this computer and the stand's serial device.
QString standText(const ProgramState &state);

// Records `record`. The same unit with the same results as last recorded or opened asks first
// (a double click, or a unit opened from the list, would otherwise become a second record).
// Returns the status bar's text; throws the recorder's Failure, and one without a recorder.
QString RecordUnit(Program &program, const UnitRecord &record);
// The unit under test composed and recorded: Test Unit's end and the "Record Unit" button.
QString RecordUnit(Program &program);
// "Record Unit": the boxes' texts taken as they are now (a click may come before a box lets go
// of its text), the unit recorded, the outcome on the status bar.
void RecordUnitClicked(Program &program);

// A record opened from the History list is the unit now; recording it again asks first.
void UnitRecordOpened(ProgramState &state, const UnitRecord &record);
// What to say when the record was judged by another plan (or the stand's own settings) than the
// one the stand runs by now, which judges it on the Report page; nothing when they are the same.
std::optional<QString> judgedByAnotherPlanText(const ProgramState &state, const UnitRecord &record);
// Another database has not seen the unit.
void ForgetUnitRecorded(ProgramState &state);

} // namespace korvane
