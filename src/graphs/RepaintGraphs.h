#pragma once
#include "state/Program.h"

namespace korvane {

// Draws the graph of the visible sheet of the visible graph page.
void RepaintGraphs(Program &program, bool onlyPainted);
void PaintPfcGraph(Program &program);
void PaintFanTempGraph(Program &program);

}  // namespace korvane
