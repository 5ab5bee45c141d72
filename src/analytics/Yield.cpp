/*
 * Divides a group's passed serials by its judged ones and gives a fraction, not a percentage: 45
 * of 50 becomes 0.9.
 */
#include "analytics/Yield.h"

namespace korvane {

namespace {
std::optional<double> shareOf(int part, int whole) {
    if (whole <= 0) return std::nullopt;
    return double(part) / double(whole);
}
} // namespace

std::optional<double> firstPassYield(const YieldCounts &counts) {
    return shareOf(counts.firstPass, counts.judgedUnits);
}

std::optional<double> finalYield(const YieldCounts &counts) {
    return shareOf(counts.finalPass, counts.judgedUnits);
}

} // namespace korvane
