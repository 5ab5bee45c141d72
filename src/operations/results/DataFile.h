#pragma once
#include "program/Program.h"
#include "results/DataFileFormat.h"

#include <QString>

namespace korvane {

// A chosen name without ".dat" anywhere in it (case-sensitive) gets ".dat" appended.
QString withDataExtension(const QString &name);

// Writes beside the target and renames over it (in place where only the file is writable), so a
// failed save leaves an old file as it was.
bool writeDataFile(const QString &path, const TestResultStore &store, const PsuProperties &psu);
// All or nothing: false, with store and record untouched, when the file cannot be opened or is short.
bool readDataFile(const QString &path, TestResultStore &store, PsuProperties &psu);

// A whole data file just read into the store and the PSU record: a new unit, all of whose points
// count, judged in the context its record kept (none for a plain file), with the graphs repainted.
void TakeLoadedUnit(Program &program, const UnitContext &recorded = {});

// bKHXSave "Save Data" and bKHXLoad "Load Data".
void SaveDataFile(Program &program);
void LoadDataFile(Program &program);

} // namespace korvane
