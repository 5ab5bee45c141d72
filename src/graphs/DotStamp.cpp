/*
 * Turns the drawing of one grid dot into a list of pixel offsets, then writes that list into
 * 32-bit images in a given colour with no painter involved. The box geometry repeats that of
 * DrawGridDot, so both must change together.
 */
#include "graphs/DotStamp.h"

#include "graphs/GraphFrame.h"

#include <QPainter>

namespace korvane {

DotStamp::DotStamp(int dotShape, int DW, int DH) : DW_(DW), DH_(DH) {
    // A size without area leaves the list empty, so stamp() draws nothing.
    if (DW <= 0 || DH <= 0) return;
    // A margin of one pixel around the box catches an outline drawn on the far edges.
    constexpr int margin = 1;
    QImage mask(DW + 2 * margin + 1, DH + 2 * margin + 1, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::black);
        // Column 0, row 0 puts the box at x = 61, top = bottom - DH.
        painter.translate(margin - 61, 0);
        DrawGridDot(painter, 0, 0, DH + margin, dotShape, DW, DH);
    }
    // Taking the margin off again makes the offsets relative to the box; an outline to its left or
    // above would give -1.
    for (int y = 0; y < mask.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(line[x]) != 0) pixels_.emplace_back(x - margin, y - margin);
    }
    for (const QPoint &p : pixels_)
        bounds_ |= QRect(p, QSize(1, 1));
}

void DotStamp::stamp(QImage &image, int column, int row, int bottom, QRgb colour) const {
    const int left = 61 + column * DW_;
    const int top = bottom - (row + 1) * DH_;
    const QRect box = bounds_.translated(left, top);
    const QRect area = image.rect();
    if (!area.intersects(box)) return;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // When the dot lies wholly within the image, the test per pixel is skipped.
    const bool inside = area.contains(box);
    for (const QPoint &p : pixels_) {
        const int x = left + p.x(), y = top + p.y();
        if (inside || area.contains(x, y)) reinterpret_cast<QRgb *>(bits + y * stride)[x] = colour;
    }
}

} // namespace korvane
