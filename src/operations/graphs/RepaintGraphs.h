#pragma once
#include "program/Program.h"

namespace korvane {

// The painters as the window runs them: store the extent, fit the window and image, read the
// scale boxes, draw onto the image's surface, tell the window, set the painted flag.
void PaintKhxGraph(Program &program, int channel);
void PaintKhxSummaryGraph(Program &program);
void PaintNoiseGraph(Program &program, int imageNumber);
void PaintPfcGraph(Program &program);
void PaintFanTempGraph(Program &program);
void PaintStbGraph(Program &program);

// Draws the graph of the visible sheet of the visible graph page.
void RepaintGraphs(Program &program, bool onlyPainted);

// "Clear graphs": every image that has a surface in the background colour, then an empty store
// and no unit runs.
void ClearResultsAndGraphs(Program &program);

} // namespace korvane
