#pragma once
#include <QImage>
#include <QPoint>
#include <vector>

namespace korvane {

// The pixels one grid dot covers, relative to the top-left corner of its box, taken once per
// paint from DrawGridDot itself; stamping them is what makes a 12 000-dot map cheap.
class DotStamp {
public:
    DotStamp(int dotShape, int DW, int DH);

    // The dot of column c and row r in the given colour, clipped to the image (RGB32 or ARGB32).
    void stamp(QImage &image, int column, int row, int bottom, QRgb colour) const;
    const std::vector<QPoint> &pixels() const { return pixels_; }

private:
    std::vector<QPoint> pixels_;
    QRect bounds_; // of the offsets
    int DW_;
    int DH_;
};

} // namespace korvane
