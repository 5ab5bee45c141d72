#pragma once
#include "program/Program.h"

namespace korvane {

// Start-up once the window and its control tables exist: empty store, settings read and
// applied, base size taken, first tab and first sheets shown. The port stays closed.
void StartUp(Program &program);

// At program end: TR and ATS saved, the traffic log and the port closed. Nothing is sent.
void SaveOnExit(Program &program);

} // namespace korvane
