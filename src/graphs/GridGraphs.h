#pragma once
#include "graphs/GraphPaint.h"

#include <QImage>

class QPainter;

namespace korvane {

// Dot maps over the 60 x 200 load grid. Each draws onto the image (which must hold the whole
// graph) and throws ConversionError when a scale box is not a number, leaving what it drew so far.
// The optional list receives every text drawn. The painter overloads draw for print, through a
// painter scaled onto the graph's surface (GraphCanvas).

// Cross-load map of one channel (1..11): deviation from nominal per point.
void PaintKhxGraph(QImage &image, const GraphPaint &paint, int channel, DrawnTexts *texts = nullptr);
void PaintKhxGraph(QPainter &painter, const GraphPaint &paint, int channel, DrawnTexts *texts = nullptr);
// Mean voltage of the +12V rails at a grid point: every rail reading above 2 V (one not fitted
// reads about 0) summed, over the configured rail count, which must not be 0.
double meanTwelveVoltVoltage(const TestResultStore &store, int row, int column, int rails);

// Mean of the +12V rails over paint.rails; draws nothing when the rail count is 0.
bool PaintKhxSummaryGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts = nullptr);
bool PaintKhxSummaryGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts = nullptr);
// Noise map of image 14..24, channel = image - 13.
void PaintNoiseGraph(QImage &image, const GraphPaint &paint, int imageNumber, DrawnTexts *texts = nullptr);
void PaintNoiseGraph(QPainter &painter, const GraphPaint &paint, int imageNumber,
                     DrawnTexts *texts = nullptr);

// Texts of the grid axes; an empty box yields no labels for its axis.
QStringList LowLoadLabels(const QString &lowPowerText);
// First row currents, second row the currents times 12 V.
std::pair<QStringList, QStringList> HighLoadLabels(const QString &highPowerText);

} // namespace korvane
