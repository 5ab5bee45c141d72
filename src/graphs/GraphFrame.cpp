/*
 * Lays out a graph from its kind and dot size, and draws the parts graphs share: axes, ticks,
 * labels, title block and single dots. graphFrame() yields the geometry that the Draw functions
 * take as given, while a GraphCanvas carries the painter, either its own on an image or one
 * borrowed for a page. Pen, brush and font stay set on that painter from one call to the next, so
 * the order of calls decides how later texts and shapes look.
 */
#include "graphs/GraphFrame.h"

#include "core/Rounding.h"

#include <QLine>
#include <QPolygon>
#include <vector>

namespace korvane {

GraphFrame graphFrame(GraphKind kind, int dotWidth, int dotHeight) {
    GraphFrame f;
    f.DW = dotWidth;
    f.DH = dotHeight;
    const bool grid = kind == GraphKind::Khx || kind == GraphKind::Noise;
    f.X0 = kind == GraphKind::Fan ? 100 : 60;
    f.titleX = kind == GraphKind::Fan ? 120 : 80;
    f.NY = grid ? 60 : 100;
    // With dots of 5 by 5 a cross-load map gets Right = 200 * 5 + 60 = 1060 and Bottom = 60 * 5 +
    // 80 = 380, which puts the top tick at y = 80.
    f.Right = 200 * dotWidth + f.X0;
    f.Bottom = f.NY * dotHeight + 80;
    return f;
}

QSize graphSurface(GraphKind kind, int dotWidth, int dotHeight) {
    const GraphExtent e = graphFrame(kind, dotWidth, dotHeight).extent();
    return {e.Right + 140, e.Bottom + 60};
}

void DrawGridDot(QPainter &painter, int column, int row, int bottom, int dotShape, int DW, int DH) {
    const int left = 61 + column * DW;
    const int top = bottom - (row + 1) * DH;
    switch (dotShape) {
    case 0:
        painter.fillRect(QRect(left, top, DW, DH), painter.brush());
        break;
    case 1:
        // An ellipse one pixel wide or high is its whole box; drawn as an ellipse it covers nothing.
        if (DW == 1 || DH == 1)
            painter.fillRect(QRect(left, top, DW, DH), painter.brush());
        else // a one-pixel outline is drawn on the box's last column and row, not beyond them
            painter.drawEllipse(QRect(left, top, DW - 1, DH - 1));
        break;
    case 2: {
        // Half of an odd size rounds to the even neighbour: 5 gives 2 and 7 gives 4. The corners
        // reach left + DW and top + DH, one pixel past the box, so neighbouring diamonds share
        // their tips.
        const int hw = static_cast<int>(roundHalfEven(DW / 2.0));
        const int hh = static_cast<int>(roundHalfEven(DH / 2.0));
        const QPoint corners[] = {
            {left + hw, top}, {left + DW, top + hh}, {left + hw, top + DH}, {left, top + hh}};
        painter.drawPolygon(corners, 4);
        break;
    }
    default:
        break;
    }
}

namespace {
// Dots are stamped straight into 32-bit pixels.
QImage *asRgb32(QImage &image) {
    // Converting replaces the image's pixel data, so it has to happen before a painter is opened
    // on it; the first initializer of GraphCanvas sees to that.
    const auto f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_RGB32);
    return &image;
}
} // namespace

GraphCanvas::GraphCanvas(QImage &image, const GraphPaint &paint, DrawnTexts *texts)
    : image_(asRgb32(image)), surface_(image.rect()), paint_(paint), texts_(texts),
      own_(std::in_place, image_), painter_(&*own_) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    setFont(8, false);
    setPen(Qt::black);
}

GraphCanvas::GraphCanvas(QPainter &painter, GraphKind kind, const GraphPaint &paint, DrawnTexts *texts)
    : surface_(QPoint(0, 0), graphSurface(kind, paint.dotWidth, paint.dotHeight)), paint_(paint),
      texts_(texts), painter_(&painter) {
    painter_->save();
    // Narrows a clip the caller may have set instead of replacing it.
    painter_->setClipRect(surface_, Qt::IntersectClip);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A dot map is exact colours in blocks: never lossy.
    painter_->setRenderHint(QPainter::LosslessImageRendering, true);
    setFont(8, false);
    setPen(Qt::black);
}

GraphCanvas::~GraphCanvas() {
    // Only the borrowed painter was saved; the canvas's own simply ends with it.
    if (!own_) painter_->restore();
}

void GraphCanvas::setFont(int size, bool bold) {
    fontSize_ = size;
    bold_ = bold;
    // Point sizes as on a 96 dpi screen, whatever the image's own resolution says.
    QFont font(QStringLiteral("Tahoma"));
    // Integer rounding to the nearest pixel: size 8 gives 804 / 72 = 11, size 10 gives 996 / 72 =
    // 13.
    font.setPixelSize((size * 96 + 36) / 72);
    font.setBold(bold);
    painter_->setFont(font);
}

void GraphCanvas::setPen(const QColor &colour, int width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_->setPen(pen);
}

void GraphCanvas::text(int x, int y, const QString &text) {
    // drawText() takes the baseline, so the font's ascent turns the top edge into one.
    painter_->drawText(x, y + painter_->fontMetrics().ascent(), text);
    if (texts_) texts_->push_back({QPoint(x, y), text, fontSize_, bold_});
}

void GraphCanvas::rectangle(int x1, int y1, int x2, int y2) {
    // A one-pixel outline covers one pixel more than the QRect's width and height, hence the extra
    // - 1 that ends it at x2 - 1 and y2 - 1.
    painter_->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void GraphCanvas::fillBackground() {
    if (image_)
        image_->fill(colour(BackgroundColour));
    else
        painter_->fillRect(surface_, colour(BackgroundColour));
    setBrush(colour(BackgroundColour));
    setPen(Qt::black);
}

void DrawAxes(GraphCanvas &canvas, const GraphFrame &f) {
    canvas.setPen(Qt::black);
    std::vector<QLine> lines;
    // Room for the ticks plus six more lines: the two axes and the four strokes of their arrow
    // heads.
    lines.reserve(f.NY + 200 + 6);
    lines.emplace_back(f.X0, f.Bottom, f.X0, 60);
    // Every tenth tick is longer, which is where DrawVerticalLabels() puts its texts.
    for (int i = 1; i <= f.NY; ++i) {
        const int y = f.Bottom - i * f.DH;
        lines.emplace_back(f.X0 - (i % 10 == 0 ? 6 : 3), y, f.X0, y);
    }
    lines.emplace_back(f.X0, 60, f.X0 - 2, 65);
    lines.emplace_back(f.X0, 60, f.X0 + 2, 65);
    lines.emplace_back(f.X0, f.Bottom, f.Right + 20, f.Bottom);
    for (int i = 1; i <= 200; ++i) {
        const int x = f.X0 + i * f.DW;
        lines.emplace_back(x, f.Bottom, x, f.Bottom + (i % 20 == 0 ? 6 : 3));
    }
    lines.emplace_back(f.Right + 20, f.Bottom, f.Right + 15, f.Bottom - 2);
    lines.emplace_back(f.Right + 20, f.Bottom, f.Right + 15, f.Bottom + 2);
    canvas.painter().drawLines(lines.data(), static_cast<int>(lines.size()));
    canvas.setBrush(canvas.colour(BackgroundColour));
    canvas.text(f.X0 - 5, f.Bottom + 5, QStringLiteral("0"));
}

void DrawVerticalLabels(GraphCanvas &canvas, const GraphFrame &f, int x, const QStringList &labels) {
    for (int k = 1; k <= labels.size(); ++k)
        canvas.text(x, f.Bottom - 10 * k * f.DH - 5, labels[k - 1]);
}

void DrawVerticalCaption(GraphCanvas &canvas, const GraphFrame &f, int x, const QString &caption) {
    canvas.text(x, f.Bottom - f.NY * f.DH - 25, caption);
}

void DrawHorizontalLabels(GraphCanvas &canvas, const GraphFrame &f, const QStringList &firstRow,
                          const QStringList &secondRow, const QString &firstUnit, const QString &secondUnit) {
    const QStringList *rows[] = {&firstRow, &secondRow};
    const QString *units[] = {&firstUnit, &secondUnit};
    for (int row = 0; row < 2; ++row) {
        const int y = f.Bottom + 5 + 15 * row;
        for (int k = 1; k <= rows[row]->size(); ++k)
            canvas.text(f.X0 - 5 + 20 * k * f.DW, y, (*rows[row])[k - 1]);
        canvas.text(f.Right + 25, y, *units[row]);
    }
}

// Leaves bold size 10 set, so the returned width holds for text that follows in the same font.
int DrawTitleBlock(GraphCanvas &canvas, const GraphFrame &f) {
    const PsuProperties &psu = canvas.paint().psu;
    canvas.setPen(Qt::black);
    canvas.setBrush(canvas.colour(BackgroundColour));
    canvas.setFont(10, true);
    const QString line2 = psu.Model + QLatin1Char(' ') + psu.Code;
    canvas.text(f.titleX, 20, psu.Vendor + QLatin1Char(' ') + QString::number(psu.Power) + QLatin1Char('W'));
    canvas.text(f.titleX, 40, line2);
    return canvas.textWidth(line2);
}

} // namespace korvane
