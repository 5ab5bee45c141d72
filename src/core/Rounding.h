#pragma once
#include <cstdint>

namespace korvane {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4). Out-of-range values saturate.
int64_t roundHalfEven(double value);

// Smallest whole number not below the value (10.01 -> 11).
int64_t ceilToInt(double value);

} // namespace korvane
