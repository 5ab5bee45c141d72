#pragma once
#include "app/cli/CommandLine.h"
#include "program/Program.h"

namespace korvane {

// --settings INI: the limits, PSU record and test parameters a replayed unit is judged with.
// False, with the reason on standard error, when the file cannot be read.
bool takeReplaySettings(const QString &ini, Program &program);

// --report and --csv after a replay: the unit judged as the Report page judges it, its files
// written, the verdict and each failing check on standard output. A ReplayExit code.
int writeReplayReport(const CommandLine &line, const ProgramState &state);

} // namespace korvane
