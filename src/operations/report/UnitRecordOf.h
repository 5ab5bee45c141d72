#pragma once
#include "program/Program.h"
#include "program/ProgramState.h"
#include "unit/UnitRecord.h"

namespace korvane {

// The unit in memory as a record: identity from the PSU record, the stand from this machine
// and its serial device, the data file exactly as "Save Data" writes it, compressed.
UnitRecord unitRecordOf(const ProgramState &state, const QString &operatorName, const QString &verdict,
                        const QList<RecordedCheck> &checks);
// "Record Unit": the unit on the Report page as a record, its serial number and operator taken
// from the boxes as they are now (a click may come before a box lets go of its text).
UnitRecord ComposeUnitRecord(Program &program);
// The stand as the record names it: this computer and the stand's serial device.
QString standText(const ProgramState &state);

} // namespace korvane
