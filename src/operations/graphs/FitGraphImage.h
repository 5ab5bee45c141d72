#pragma once
#include "graphs/GraphState.h"
#include "program/Program.h"

#include <QImage>
#include <QSize>

namespace korvane {

// Sizes the main window and places image n for a graph of w x h pixels; lets the window settle
// for 100 ms. Returns the size the image control was given.
QSize FitGraphImage(Program &program, int w, int h, int n);

// The drawing surface of image n, made (or grown, keeping what is drawn) so that it holds both
// the placed control and a graph of the given extent with its legend, units and captions.
QImage &GraphSurface(GraphState &graphs, int n, QSize placed, GraphExtent extent);

// Largest surface side made for a graph; beyond it an absurd dot size is clipped, not allocated.
constexpr int MaxSurfaceSide = 4096;

} // namespace korvane
