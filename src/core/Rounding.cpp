/*
 * Rounds doubles to 64-bit integers; both functions finish in saturate, because casting an
 * out-of-range double is undefined.
 */
#include "core/Rounding.h"

#include <cmath>
#include <limits>

namespace korvane {

namespace {
int64_t saturate(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<int64_t>::min());
    // Slightly below the int64 maximum, which a double cannot hold exactly.
    constexpr double hi = 9.2e18;
    if (v <= lo) return std::numeric_limits<int64_t>::min();
    if (v >= hi) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}
} // namespace

int64_t roundHalfEven(double value) {
    double r = std::floor(value);
    const double diff = value - r;
    // For -2.5 the floor is -3, which is odd, so the tie goes up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return saturate(r);
}

int64_t ceilToInt(double value) {
    return saturate(std::ceil(value));
}

} // namespace korvane
