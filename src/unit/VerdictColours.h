#pragma once
#include "core/Colour.h"
#include "unit/UnitReport.h"

#include <QString>

namespace korvane {

// One palette for a unit's verdict wherever it is shown: the Report page, the History list, the
// PDF report and the floor's pages. The colours stay apart in grey-scale print.
ColourValue verdictColour(UnitVerdict verdict);
// A verdict as stored ("PASS", "FAIL", "INCOMPLETE"); any other text is not complete.
ColourValue verdictColour(const QString &verdictText);
// Behind a failed check's row; its result is in the failed verdict's colour.
constexpr ColourValue FailedRowColour = colourFromRgb(255, 225, 225);

} // namespace korvane
