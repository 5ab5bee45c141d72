/*
 * Gives a unit's verdict, as an enum value or as stored text, its one display colour; whatever is
 * neither Pass nor Fail ends in the same grey.
 */
#include "unit/VerdictColours.h"

namespace korvane {

ColourValue verdictColour(UnitVerdict verdict) {
    switch (verdict) {
    case UnitVerdict::Pass:
        return colourFromRgb(0, 128, 0);
    case UnitVerdict::Fail:
        return colourFromRgb(192, 0, 0);
    case UnitVerdict::Incomplete:
        break;
    }
    return colourFromRgb(128, 128, 128);
}

ColourValue verdictColour(const QString &verdictText) {
    // Incomplete needs no comparison, since the fallback already returns its colour.
    for (UnitVerdict v : {UnitVerdict::Pass, UnitVerdict::Fail})
        if (verdictText == unitVerdictText(v)) return verdictColour(v);
    return verdictColour(UnitVerdict::Incomplete);
}

} // namespace korvane
