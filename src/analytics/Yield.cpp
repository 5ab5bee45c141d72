/*
 * Adds up yield counts and turns them into shares of the units, with no share at all for a group
 * without units.
 */
#include "analytics/Yield.h"

namespace korvane {

namespace {
std::optional<double> shareOf(int part, int whole) {
    if (whole <= 0) return std::nullopt;
    return double(part) / double(whole);
}
} // namespace

// Sums the counts only; `key` keeps naming the left-hand group.
YieldCounts &YieldCounts::operator+=(const YieldCounts &other) {
    units += other.units;
    attempts += other.attempts;
    retests += other.retests;
    firstPass += other.firstPass;
    finalPass += other.finalPass;
    incomplete += other.incomplete;
    return *this;
}

std::optional<double> firstPassYield(const YieldCounts &counts) {
    return shareOf(counts.firstPass, counts.units);
}

std::optional<double> finalYield(const YieldCounts &counts) {
    return shareOf(counts.finalPass, counts.units);
}

} // namespace korvane
