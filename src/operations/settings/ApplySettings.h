#pragma once
#include "program/Program.h"

namespace korvane {

// Puts the in-memory settings into effect on the main window.
void ApplySettings(Program &program);

} // namespace korvane
