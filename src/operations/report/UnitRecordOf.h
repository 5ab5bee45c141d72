#pragma once
#include "program/ProgramState.h"

namespace korvane {

// A recorded data file back into the store and the PSU record, all or nothing: false (and
// nothing changed) when it does not unpack to a whole data file.
bool restoreDataFile(const QByteArray &compressed, TestResultStore &store, PsuProperties &psu);

} // namespace korvane
