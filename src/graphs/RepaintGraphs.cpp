/*
 * These functions have empty bodies, so calling them draws nothing.
 */
#include "graphs/RepaintGraphs.h"

namespace korvane {

void RepaintGraphs(Program &, bool) {}
void PaintPfcGraph(Program &) {}
void PaintFanTempGraph(Program &) {}

}  // namespace korvane
