#pragma once
#include "core/Colour.h"

#include <QColor>

namespace korvane {

// Our colour values as Qt paints them, and back.
inline QColor toQColor(ColourValue c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline ColourValue fromQColor(const QColor &c) {
    return colourFromRgb(c.red(), c.green(), c.blue());
}

} // namespace korvane
