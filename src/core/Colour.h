#pragma once
#include <QColor>
#include <cstdint>

namespace korvane {

// 24-bit colour value: red in the low byte, green in the middle byte, blue in the high byte.
using ColourValue = uint32_t;

constexpr ColourValue colourFromRgb(int r, int g, int b) {
    return static_cast<ColourValue>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline QColor toQColor(ColourValue c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline ColourValue fromQColor(const QColor &c) {
    return colourFromRgb(c.red(), c.green(), c.blue());
}

constexpr ColourValue Black = colourFromRgb(0, 0, 0);
constexpr ColourValue Green = colourFromRgb(0, 128, 0);
constexpr ColourValue Red = colourFromRgb(255, 0, 0);

} // namespace korvane
