#pragma once
#include "program/Program.h"
#include "unit/TestParameters.h"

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

// The graphs of a test whose run just ended, drawn from what arrived.
void RepaintEndedRun(Program &program, TestKind test);
// Has the graphs follow the unit's run ends, as the Report page follows its records.
void BindGraphRepaint(Program &program);

// Every image in the background colour, also one never drawn: it gets a surface the size of the
// window, as the image controls have one from the start, so "Save Image" writes it cleared too.
void ClearGraphImages(GraphState &graphs, const Settings &settings, Controls &controls);

} // namespace korvane
