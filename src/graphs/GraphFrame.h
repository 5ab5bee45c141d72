#pragma once
#include "graphs/GraphPaint.h"
#include "graphs/GraphState.h"
#include "platform/QtColour.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <optional>

namespace korvane {

enum class GraphKind { Khx, Noise, Pfc, Fan, Stb };

// Geometry of one graph: left axis, vertical tick count, last tick and axis position, title x.
struct GraphFrame {
    int X0 = 60;
    int NY = 60;
    int Right = 0;
    int Bottom = 0;
    int titleX = 80;
    int DW = 5;
    int DH = 5;

    GraphExtent extent() const { return {Right, Bottom}; }
};

GraphFrame graphFrame(GraphKind kind, int dotWidth, int dotHeight);
// The area that holds the whole graph with its legend and captions, as the window's does.
QSize graphSurface(GraphKind kind, int dotWidth, int dotHeight);

// One grid dot of column c and row r in the painter's current pen and brush.
void DrawGridDot(QPainter &painter, int column, int row, int bottom, int dotShape, int DW, int DH);

// A painter on a graph with the drawing conventions every graph shares: on a screen image, or
// through a painter whose transform puts the graph's pixels of `kind`'s surface where they belong
// on a printed page (that painter's state is restored afterwards).
class GraphCanvas {
public:
    GraphCanvas(QImage &image, const GraphPaint &paint, DrawnTexts *texts);
    GraphCanvas(QImage &image, GraphKind, const GraphPaint &paint, DrawnTexts *texts)
        : GraphCanvas(image, paint, texts) {}
    GraphCanvas(QPainter &painter, GraphKind kind, const GraphPaint &paint, DrawnTexts *texts);
    ~GraphCanvas();
    GraphCanvas(const GraphCanvas &) = delete;
    GraphCanvas &operator=(const GraphCanvas &) = delete;

    QPainter &painter() { return *painter_; }
    // The screen image, or nullptr on a page.
    QImage *image() { return image_; }
    QColor colour(int number) const { return toQColor(paint_.colour(number)); }
    const GraphPaint &paint() const { return paint_; }

    void setFont(int size, bool bold);
    void setPen(const QColor &colour, int width = 1);
    void setBrush(const QColor &colour) { painter_->setBrush(colour); }
    // Top-left corner of the text at (x, y).
    void text(int x, int y, const QString &text);
    int textWidth(const QString &text) const { return painter_->fontMetrics().horizontalAdvance(text); }
    void line(int x1, int y1, int x2, int y2) { painter_->drawLine(x1, y1, x2, y2); }
    // Outline in the pen, inside in the brush; right and bottom exclusive.
    void rectangle(int x1, int y1, int x2, int y2);
    // Background colour over the whole surface, then a black pen of width 1.
    void fillBackground();

private:
    QImage *image_ = nullptr;
    QRect surface_;
    const GraphPaint &paint_;
    DrawnTexts *texts_;
    std::optional<QPainter> own_;
    QPainter *painter_;
    int fontSize_ = 8;
    bool bold_ = false;
};

// Both axes with ticks and arrow heads, and the "0" at the origin.
void DrawAxes(GraphCanvas &canvas, const GraphFrame &frame);
// Texts at every tenth vertical tick (k = 1..) and the unit caption above the top tick.
void DrawVerticalLabels(GraphCanvas &canvas, const GraphFrame &frame, int x, const QStringList &labels);
void DrawVerticalCaption(GraphCanvas &canvas, const GraphFrame &frame, int x, const QString &caption);
// Two rows of texts at every twentieth horizontal tick (k = 1..10) with their unit captions.
void DrawHorizontalLabels(GraphCanvas &canvas, const GraphFrame &frame, const QStringList &firstRow,
                          const QStringList &secondRow, const QString &firstUnit, const QString &secondUnit);
// The two PSU lines in bold size 10 at the title x; returns the pixel width of line 2.
int DrawTitleBlock(GraphCanvas &canvas, const GraphFrame &frame);

} // namespace korvane
