#pragma once
#include <QString>
#include <cstdint>

namespace korvane {

// 24-bit colour value: red in the low byte, green in the middle byte, blue in the high byte.
using ColourValue = uint32_t;

constexpr ColourValue colourFromRgb(int r, int g, int b) {
    return static_cast<ColourValue>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(ColourValue c) {
    return int(c & 0xFF);
}
constexpr int greenOf(ColourValue c) {
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(ColourValue c) {
    return int((c >> 16) & 0xFF);
}
// "#rrggbb", as style sheets write it.
inline QString cssColour(ColourValue c) {
    return QStringLiteral("#%1").arg((redOf(c) << 16) | (greenOf(c) << 8) | blueOf(c), 6, 16,
                                     QLatin1Char('0'));
}

constexpr ColourValue Black = colourFromRgb(0, 0, 0);
constexpr ColourValue Green = colourFromRgb(0, 128, 0);
constexpr ColourValue Red = colourFromRgb(255, 0, 0);

} // namespace korvane
