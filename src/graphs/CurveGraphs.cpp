#include "graphs/CurveGraphs.h"

#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "graphs/GraphFrame.h"

#include <QPolygon>
#include <cmath>
#include <vector>

namespace korvane {

namespace {

QString fixed(double value, int decimals) {
    return FormatFixed(value, 15, decimals);
}

// Watts at every twentieth step: the nearest integer to P / 200 * k * 20, kept in 16 bits.
uint16_t stepWatts(int32_t fullPower, int k) {
    return static_cast<uint16_t>(roundHalfEven(static_cast<double>(fullPower) / 200 * k * 20));
}

void drawPercentAndWatts(GraphCanvas &canvas, const GraphFrame &frame, int32_t fullPower) {
    QStringList percent, watts;
    for (int k = 1; k <= 10; ++k) {
        percent << QString::number(10 * k);
        watts << QString::number(stepWatts(fullPower, k));
    }
    DrawHorizontalLabels(canvas, frame, percent, watts, QStringLiteral("%"), QStringLiteral("W"));
}

// x of step i of a run of n steps: step i carries (i + 1) / n of the full load, drawn one tick
// left of it as the 200-step curve always was.
int stepX(const GraphFrame &frame, int i, int n) {
    if (n == SeriesPoints) return frame.X0 + 1 + i * frame.DW;
    return frame.X0 + 1 +
           static_cast<int>(roundHalfEven(((i + 1) * double(SeriesPoints) / n - 1) * frame.DW));
}

// One polyline through the run's steps (all 200 when it does not say); valueOf gives the value
// plotted at point i. A shorter run ends where its last step is: the store's steps beyond it were
// never measured and are no drop to 0 V.
template <typename ValueOf>
void drawCurve(GraphCanvas &canvas, const GraphFrame &frame, int colour, double fullScale, ValueOf valueOf) {
    const int steps = canvas.paint().steps;
    const int n = steps >= 1 && steps < SeriesPoints ? steps : SeriesPoints;
    QPolygon points(n);
    for (int i = 0; i < n; ++i)
        points[i] = QPoint(static_cast<int16_t>(stepX(frame, i, n)),
                           CurveY(frame.Bottom, fullScale, valueOf(static_cast<size_t>(i))));
    canvas.setPen(canvas.colour(colour), 2);
    // Segment by segment: one stroked outline of a long zigzag is many times slower to fill.
    std::vector<QLine> segments;
    segments.reserve(static_cast<size_t>(n));
    if (n == 1) segments.emplace_back(points[0], points[0]);
    for (int i = 1; i < n; ++i)
        segments.emplace_back(points[i - 1], points[i]);
    canvas.painter().drawLines(segments.data(), static_cast<int>(segments.size()));
}

struct LegendEntry {
    int colour;
    int lineY;
    const char *text;
    int textY;
};

// Framed legend box with a short line and a name per curve; lines span x1..x2, names start at textX.
void drawLegend(GraphCanvas &canvas, QRect box, int x1, int x2, int textX,
                std::initializer_list<LegendEntry> entries) {
    canvas.setPen(Qt::black);
    canvas.setBrush(canvas.colour(BackgroundColour));
    canvas.rectangle(box.left(), box.top(), box.right(), box.bottom());
    for (const LegendEntry &e : entries) {
        canvas.setPen(canvas.colour(e.colour), 2);
        canvas.line(x1, e.lineY, x2, e.lineY);
    }
    canvas.setFont(8, true);
    canvas.setPen(Qt::black);
    for (const LegendEntry &e : entries)
        canvas.text(textX, e.textY, QLatin1String(e.text));
}

void drawTitle(GraphCanvas &canvas, const GraphFrame &frame, QPoint at, const QString &name) {
    DrawTitleBlock(canvas, frame);
    canvas.text(at.x(), at.y(), name);
}

} // namespace

int16_t CurveY(int bottom, double fullScale, double value) {
    const int64_t height = roundHalfEven((bottom - 80) / fullScale * value);
    // Coordinates are 16-bit: an absurd value wraps instead of overflowing.
    return static_cast<int16_t>(static_cast<uint64_t>(bottom) - static_cast<uint64_t>(height));
}

namespace {

template <typename Target> bool paintPfcGraph(Target &target, const GraphPaint &paint, DrawnTexts *texts) {
    if (paint.totalPowerText.isEmpty()) return false;
    const int32_t pt = toInt32(paint.totalPowerText);
    GraphCanvas canvas(target, GraphKind::Pfc, paint, texts);
    const GraphFrame frame = graphFrame(GraphKind::Pfc, paint.dotWidth, paint.dotHeight);
    canvas.fillBackground();
    DrawAxes(canvas, frame);
    QStringList factors;
    for (int k = 1; k <= 10; ++k)
        factors << fixed(k * 0.1, 2);
    DrawVerticalLabels(canvas, frame, 30, factors);
    drawPercentAndWatts(canvas, frame, pt);
    const auto &pfc = paint.store.PfcResults;
    drawCurve(canvas, frame, 15, 100, [&](size_t i) { return pfc[i].PowerFactor; });
    drawCurve(canvas, frame, 16, 100, [&](size_t i) { return pfc[i].Efficiency; });
    const int R = frame.Right;
    drawLegend(canvas, QRect(QPoint(R - 120, 20), QPoint(R + 20, 60)), R - 110, R - 70, R - 60,
               {{15, 30, "Power factor", 25}, {16, 50, "Efficiency", 45}});
    drawTitle(canvas, frame, {230, 20}, QStringLiteral("PFC / Efficiency"));
    return true;
}

template <typename Target>
bool paintFanTempGraph(Target &target, const GraphPaint &paint, DrawnTexts *texts) {
    if (paint.totalPowerText.isEmpty()) return false;
    const int32_t pt = toInt32(paint.totalPowerText);
    GraphCanvas canvas(target, GraphKind::Fan, paint, texts);
    const GraphFrame frame = graphFrame(GraphKind::Fan, paint.dotWidth, paint.dotHeight);
    canvas.fillBackground();
    DrawAxes(canvas, frame);
    QStringList rpm, celsius;
    for (int k = 1; k <= 10; ++k) {
        rpm << QString::number(600 * k);
        celsius << fixed(10.0 * k, 1);
    }
    DrawVerticalLabels(canvas, frame, 60, rpm);
    DrawVerticalLabels(canvas, frame, 20, celsius);
    DrawVerticalCaption(canvas, frame, 70, QStringLiteral("RPM"));
    DrawVerticalCaption(canvas, frame, 30, QStringLiteral("°C"));
    drawPercentAndWatts(canvas, frame, pt);
    const auto &fans = paint.store.FanTempResults;
    const auto speed = [](uint16_t rpm) { return rpm == 0 ? 1.0 : rpm; };
    drawCurve(canvas, frame, 17, 100, [&](size_t i) { return fans[i].Temperature; });
    drawCurve(canvas, frame, 18, 6000, [&](size_t i) { return speed(fans[i].Fan1Rpm); });
    drawCurve(canvas, frame, 19, 6000, [&](size_t i) { return speed(fans[i].Fan2Rpm); });
    const int R = frame.Right;
    drawLegend(canvas, QRect(QPoint(R - 80, 20), QPoint(R + 20, 70)), R - 70, R - 30, R - 20,
               {{17, 30, "TEMP", 25}, {18, 45, "FAN 1", 40}, {19, 60, "FAN 2", 55}});
    drawTitle(canvas, frame, {270, 20}, QStringLiteral("Temperature / Fans"));
    return true;
}

template <typename Target> bool paintStbGraph(Target &target, const GraphPaint &paint, DrawnTexts *texts) {
    if (paint.stbPowerText.isEmpty()) return false;
    const int32_t ps = toInt32(paint.stbPowerText);
    GraphCanvas canvas(target, GraphKind::Stb, paint, texts);
    const GraphFrame frame = graphFrame(GraphKind::Stb, paint.dotWidth, paint.dotHeight);
    canvas.fillBackground();
    DrawAxes(canvas, frame);
    QStringList volts, amperes, watts;
    for (int k = 1; k <= 10; ++k) {
        volts << fixed(4.5 + 0.1 * k, 2);
        const uint16_t w = stepWatts(ps, k);
        amperes << fixed(w / 5.0, 2);
        watts << QString::number(w);
    }
    DrawVerticalLabels(canvas, frame, 30, volts);
    DrawVerticalCaption(canvas, frame, 40, QStringLiteral("V"));
    DrawHorizontalLabels(canvas, frame, amperes, watts, QStringLiteral("A"), QStringLiteral("W"));
    const auto &stb = paint.store.StbResults;
    drawCurve(canvas, frame, 17, 100, [&](size_t i) {
        const double r = stb[i].Voltage - 4.5;
        // Beyond the 4.5 .. 5.5 V window at the nearest edge, so an over-voltage shows as one;
        // under-voltage and unmeasured points sit on the axis.
        if (r > 1) return 100.0;
        return r >= 0 ? 100 * r : 0.0;
    });
    canvas.setPen(Qt::black);
    drawTitle(canvas, frame, {230, 20}, QStringLiteral("+5Vstb test"));
    return true;
}

} // namespace

bool PaintPfcGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts) {
    return paintPfcGraph(image, paint, texts);
}
bool PaintPfcGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts) {
    return paintPfcGraph(painter, paint, texts);
}
bool PaintFanTempGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts) {
    return paintFanTempGraph(image, paint, texts);
}
bool PaintFanTempGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts) {
    return paintFanTempGraph(painter, paint, texts);
}
bool PaintStbGraph(QImage &image, const GraphPaint &paint, DrawnTexts *texts) {
    return paintStbGraph(image, paint, texts);
}
bool PaintStbGraph(QPainter &painter, const GraphPaint &paint, DrawnTexts *texts) {
    return paintStbGraph(painter, paint, texts);
}

} // namespace korvane
