#pragma once
#include "graphs/GraphPaint.h"

#include <QImage>

class QPainter;

namespace korvane {

// Line graphs over the 200 load steps. Each returns false without touching the image when its
// scale box is empty, throws ConversionError before drawing when the box is not a number, and
// otherwise draws the whole graph onto the image (which must hold it). The painter overloads draw
// in vectors through a painter scaled onto the graph's surface (GraphCanvas), for print.

bool PaintPfcGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintFanTempGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintStbGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintPfcGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintFanTempGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintStbGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts = nullptr);

// y of value v on a curve of full scale S whose top tick is at y = 80, as a 16-bit coordinate.
int16_t CurveY(int bottom, double fullScale, double value);

} // namespace korvane
