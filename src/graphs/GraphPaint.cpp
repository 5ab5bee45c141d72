/*
 * Builds the paint settings for one paint, leaving the scale texts, rails and steps at their
 * defaults.
 */
#include "graphs/GraphPaint.h"

#include "state/ProgramState.h"

namespace korvane {

GraphPaint graphPaintOf(const ProgramState &state) {
    const Settings &s = state.settings;
    GraphPaint paint(state.store, state.psu);
    paint.dotShape = s.DotShape;
    paint.dotWidth = s.DotWidth;
    paint.dotHeight = s.DotHeight;
    paint.colours = s.Color;
    return paint;
}

} // namespace korvane
