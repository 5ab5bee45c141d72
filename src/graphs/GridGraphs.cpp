/*
 * Draws the maps of the load grid: voltage deviation per channel, the mean of the 12 V rails, and
 * noise. Each painter lays down the frame with drawGridFrame(), hands drawDots() a callback that
 * picks a colour number for a row and column, then adds a legend and titles. The templates serve a
 * screen image and a page painter alike; drawDots() is where the two part, stamping pixels into
 * the image or sending a picture of the whole grid to the page.
 */
#include "graphs/GridGraphs.h"

#include "core/Channels.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "graphs/ColourScales.h"
#include "graphs/DotStamp.h"
#include "graphs/GraphFrame.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace korvane {

namespace {

constexpr int SummaryNominalChannel = 11;

QString decimal(int64_t value) {
    return QString::number(value);
}

// Background, axes and load labels shared by the cross-load and noise maps.
GraphFrame drawGridFrame(GraphCanvas &canvas, GraphKind kind) {
    const GraphPaint &paint = canvas.paint();
    const GraphFrame frame = graphFrame(kind, paint.dotWidth, paint.dotHeight);
    canvas.fillBackground();
    // The load texts are converted after the background is filled and before the axes are drawn,
    // so a text that fails to convert leaves only the background.
    const QStringList low = LowLoadLabels(paint.lowPowerText);
    const auto [currents, watts] = HighLoadLabels(paint.highPowerText);
    DrawAxes(canvas, frame);
    DrawVerticalLabels(canvas, frame, 30, low);
    DrawVerticalCaption(canvas, frame, 40, QStringLiteral("W"));
    DrawHorizontalLabels(canvas, frame, currents, watts, QStringLiteral("A"), QStringLiteral("W"));
    return frame;
}

// The dots of a page go out as one picture of the grid. Square dots fill their boxes, so one
// pixel per dot is exact: a viewer or printer enlarges it without smoothing (none is asked for)
// into sharp boxes, and 12 000 dots cost a few kilobytes. Other shapes leave gaps between them
// and are drawn at the page's own resolution.
template <typename ColourOf>
void printDots(GraphCanvas &canvas, const GraphFrame &frame,
               const std::array<QRgb, GraphColourCount + 1> &colours, ColourOf colourOf) {
    const GraphPaint &paint = canvas.paint();
    const QRectF area(61, frame.Bottom - GridRows * frame.DH, GridColumns * frame.DW, GridRows * frame.DH);
    QImage grid;
    if (paint.dotShape == 0) {
        grid = QImage(GridColumns, GridRows, QImage::Format_RGB32);
        for (int r = 0; r < GridRows; ++r) {
            // Rows count upwards from the axis while scan lines count downwards, so row 0 goes to
            // the last line.
            auto *line = reinterpret_cast<QRgb *>(grid.scanLine(GridRows - 1 - r));
            for (int c = 0; c < GridColumns; ++c)
                line[c] = colours[static_cast<size_t>(colourOf(r, c))];
        }
    } else {
        // A whole number of pixels per screen pixel, at least the page's resolution, each dot
        // stamped from one drawing of its shape at that size: every dot then has the same pixels,
        // which is quick and keeps the picture's compression working.
        const QRectF device = canvas.painter().combinedTransform().mapRect(area);
        // An area 1000 units wide that covers 2500 device pixels gives ceil(2.5) = 3; the upper
        // limit of 4 bounds the picture to 16 times the screen's pixels.
        const int scale = std::clamp(static_cast<int>(std::ceil(device.width() / area.width())), 1, 4);
        const int DW = frame.DW * scale, DH = frame.DH * scale;
        // The stamp places column 0 at x = 61, as on screen; the picture starts there.
        QImage stamped(61 + GridColumns * DW, GridRows * DH, QImage::Format_RGB32);
        // The gaps between round or diamond dots show this fill.
        stamped.fill(colours[BackgroundColour]);
        const DotStamp dot(paint.dotShape, DW, DH);
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c)
                dot.stamp(stamped, c, r, GridRows * DH, colours[static_cast<size_t>(colourOf(r, c))]);
        // Cuts off the 61 empty columns, so the picture covers exactly the area it is drawn into.
        grid = stamped.copy(61, 0, GridColumns * DW, GridRows * DH);
    }
    canvas.painter().drawImage(area, grid);
}

// Every grid point in the colour the callback gives for (row, column).
template <typename ColourOf> void drawDots(GraphCanvas &canvas, const GraphFrame &frame, ColourOf colourOf) {
    const GraphPaint &paint = canvas.paint();
    // Looked up once here, since the loops run over every grid point; entry 0 stays unused because
    // colour numbers start at 1.
    std::array<QRgb, GraphColourCount + 1> colours{};
    for (int n = 1; n <= GraphColourCount; ++n)
        colours[static_cast<size_t>(n)] = canvas.colour(n).rgb();
    QImage *image = canvas.image();
    if (!image) return printDots(canvas, frame, colours, colourOf);
    const DotStamp dot(paint.dotShape, frame.DW, frame.DH);
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c)
            dot.stamp(*image, c, r, frame.Bottom, colours[static_cast<size_t>(colourOf(r, c))]);
}

int deviationColour(double voltage, double nominal) {
    // An exact 0 takes the background colour instead of counting as a deviation of -100 percent.
    if (voltage == 0) return BackgroundColour;
    return DeviationColourIndex((voltage - nominal) / nominal * 100);
}

void drawDeviationLegend(GraphCanvas &canvas, const GraphFrame &frame) {
    static const char *const labels[] = {">-5", "-5", "-4", "-3", "-2", "-1", " 0",
                                         "+1",  "+2", "+3", "+4", "+5", ">+5"};
    const int R = frame.Right;
    for (int i = 1; i <= 13; ++i) {
        // Pen and brush share the colour, so the boxes touch with no outline between them.
        canvas.setPen(canvas.colour(i));
        canvas.setBrush(canvas.colour(i));
        // Boxes of 15 pixels: the first spans R - 200 to R - 185, the last starts at R - 20.
        canvas.rectangle(R - 200 + 15 * (i - 1), 20, R - 200 + 15 * i, 25);
        canvas.setPen(Qt::black);
        canvas.setBrush(canvas.colour(BackgroundColour));
        canvas.setFont(7, false);
        canvas.text(i == 1 ? R - 205 : R - 198 + 15 * (i - 1), 30, QLatin1String(labels[i - 1]));
    }
}

void drawNoiseLegend(GraphCanvas &canvas, const GraphFrame &frame) {
    static const char *const labels[] = {"0", "25", " 50", " 75", "100", "125", "150", "175", "200", "225"};
    const int R = frame.Right;
    // Nine boxes use colours 20 to 28, 25 pixels each.
    for (int i = 1; i <= 9; ++i) {
        canvas.setPen(canvas.colour(19 + i));
        canvas.setBrush(canvas.colour(19 + i));
        canvas.rectangle(R - 200 + 25 * (i - 1), 20, R - 200 + 25 * i, 25);
    }
    for (int i = 1; i <= 10; ++i) {
        canvas.setPen(Qt::black);
        canvas.setBrush(canvas.colour(BackgroundColour));
        canvas.setFont(7, false);
        // The ten labels mark the box edges, one pixel per millivolt: 50 goes to R - 206 + 50,
        // shifted left by 6 to sit about under its edge.
        canvas.text(i == 1 ? R - 200 : R - 206 + 25 * (i - 1), 30, QLatin1String(labels[i - 1]));
    }
}

// Unit of the legend, title block with the graph's name behind line 2, and the load captions.
void drawGridTitles(GraphCanvas &canvas, const GraphFrame &frame, QPoint unitAt, const QString &unit,
                    const QString &name) {
    canvas.setPen(Qt::black);
    canvas.setBrush(canvas.colour(BackgroundColour));
    canvas.setFont(10, true);
    canvas.text(unitAt.x(), unitAt.y(), unit);
    const int width = DrawTitleBlock(canvas, frame);
    canvas.text(130 + width, 40, name);
    canvas.setFont(8, true);
    canvas.text(10, 20, QStringLiteral("+3.3V"));
    canvas.text(10, 40, QStringLiteral("& +5V"));
    canvas.text(200 * frame.DW + 50, frame.Bottom + 40, QStringLiteral("+12V"));
    canvas.setFont(8, false);
}

} // namespace

// An empty text yields no labels and is not converted. A text of 75 gives 12 (from 12.5), 25 and
// 38 (from 37.5) as the first three, since halves go to the even neighbour.
QStringList LowLoadLabels(const QString &lowPowerText) {
    QStringList labels;
    if (lowPowerText.isEmpty()) return labels;
    const double plv = toInt32(lowPowerText);
    for (int k = 1; k <= 6; ++k)
        labels << decimal(roundHalfEven(plv / 60 * k * 10));
    return labels;
}

// Watts are worked out first, cut down to whole amperes at 12 V, and then recomputed from those,
// so the two rows agree. A text of 1000 gives 100 W at k = 1, hence 8 A and 96 W.
std::pair<QStringList, QStringList> HighLoadLabels(const QString &highPowerText) {
    std::pair<QStringList, QStringList> rows;
    if (highPowerText.isEmpty()) return rows;
    const double phv = toInt32(highPowerText);
    for (int k = 1; k <= 10; ++k) {
        const auto w = static_cast<uint16_t>(roundHalfEven(phv / 200 * k * 20));
        const auto a = static_cast<uint16_t>(w / 12);
        rows.first << decimal(a);
        rows.second << decimal(static_cast<uint16_t>(a * 12));
    }
    return rows;
}

namespace {

template <typename Target>
void paintKhxGraph(Target &target, const GraphPaint &paint, int channel, DrawnTexts *texts) {
    // Checked before the canvas exists, because opening one can already convert the image's
    // format.
    if (!isValidChannel(channel)) return;
    GraphCanvas canvas(target, GraphKind::Khx, paint, texts);
    const GraphFrame frame = drawGridFrame(canvas, GraphKind::Khx);
    const double nominal = nominalVoltage(channel);
    const auto &grid = paint.store.KhxResults[static_cast<size_t>(channel - 1)];
    drawDots(canvas, frame, [&](int r, int c) {
        return deviationColour(grid[static_cast<size_t>(r)][static_cast<size_t>(c)].Voltage, nominal);
    });
    drawDeviationLegend(canvas, frame);
    drawGridTitles(canvas, frame, {frame.Right + 5, 20}, QStringLiteral("%"),
                   QLatin1String(railName(channel)));
}

} // namespace

// Adds the channels above 2 V, whatever their number, and divides by rails: 12.0 and 12.2 with
// rails = 2 give 12.1. With none above 2 V the result is 0, which deviationColour() paints as
// background. rails must not be 0.
double meanTwelveVoltVoltage(const TestResultStore &store, int row, int column, int rails) {
    double sum = 0;
    for (int ch = FirstHighVoltageChannel; ch <= ChannelCount; ++ch) {
        const double v = store.khx(ch, row, column).Voltage;
        if (v > 2.0) sum += v;
    }
    return sum / rails;
}

namespace {

template <typename Target>
bool paintKhxSummaryGraph(Target &target, const GraphPaint &paint, DrawnTexts *texts) {
    // Ends here with the target untouched; past this point the mean divides by rails.
    if (paint.rails == 0) return false;
    GraphCanvas canvas(target, GraphKind::Khx, paint, texts);
    const GraphFrame frame = drawGridFrame(canvas, GraphKind::Khx);
    const double nominal = nominalVoltage(SummaryNominalChannel);
    drawDots(canvas, frame, [&](int r, int c) {
        return deviationColour(meanTwelveVoltVoltage(paint.store, r, c, paint.rails), nominal);
    });
    drawDeviationLegend(canvas, frame);
    drawGridTitles(canvas, frame, {frame.Right + 5, 20}, QStringLiteral("%"), QStringLiteral("+12V Summary"));
    return true;
}

template <typename Target>
void paintNoiseGraph(Target &target, const GraphPaint &paint, int imageNumber, DrawnTexts *texts) {
    // Image 14 becomes channel 1 and image 24 channel 11.
    const int channel = imageNumber - 13;
    if (!isValidChannel(channel)) return;
    GraphCanvas canvas(target, GraphKind::Noise, paint, texts);
    const GraphFrame frame = drawGridFrame(canvas, GraphKind::Noise);
    const auto &grid = paint.store.NoiseResults[static_cast<size_t>(channel - 1)];
    drawDots(canvas, frame, [&](int r, int c) {
        // A reading of 0 is left in the background colour, outside the noise scale.
        const uint16_t u = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
        return u == 0 ? BackgroundColour : NoiseColourIndex(u);
    });
    drawNoiseLegend(canvas, frame);
    drawGridTitles(canvas, frame, {frame.Right + 30, 13}, QStringLiteral("mV"),
                   QLatin1String(railName(channel)) + QStringLiteral(" Noise"));
}

} // namespace

// The templates are local to this file; these overloads fix the target to an image or a page
// painter.
void PaintKhxGraph(QImage &image, const GraphPaint &paint, int channel, DrawnTexts *texts) {
    paintKhxGraph(image, paint, channel, texts);
}
void PaintKhxGraph(QPainter &painter, const GraphPaint &paint, int channel, DrawnTexts *texts) {
    paintKhxGraph(painter, paint, channel, texts);
}
bool PaintKhxSummaryGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts) {
    return paintKhxSummaryGraph(image, paint, texts);
}
bool PaintKhxSummaryGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts) {
    return paintKhxSummaryGraph(painter, paint, texts);
}
void PaintNoiseGraph(QImage &image, const GraphPaint &paint, int imageNumber, DrawnTexts *texts) {
    paintNoiseGraph(image, paint, imageNumber, texts);
}
void PaintNoiseGraph(QPainter &painter, const GraphPaint &paint, int imageNumber, DrawnTexts *texts) {
    paintNoiseGraph(painter, paint, imageNumber, texts);
}

} // namespace korvane
