#pragma once
#include <QString>

namespace korvane {

// Fixed notation with d decimals and at most p significant digits, "." as separator, no grouping.
// Rounding is done once, at whichever of the two limits comes first; exact ties go to even.
// A value whose integer part has more than p digits is written in exponent form ("1.23E+006").
QString FormatFixed(double value, int p, int d);

} // namespace korvane
