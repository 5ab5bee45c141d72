#pragma once
#include <array>
#include <cstdint>

namespace korvane {

// The stand's four automated tests, in the order of their buttons.
enum class TestKind { Khx, Pfc, Noise, Stb };
constexpr int TestKindCount = 4;
constexpr std::array<TestKind, TestKindCount> AllTests{TestKind::Khx, TestKind::Pfc, TestKind::Noise,
                                                       TestKind::Stb};

// How the tests number their points on the wire: cross-load and noise on a grid of rows and
// columns, PFC and +5Vstb in steps.
constexpr int GridRows = 60;
constexpr int GridColumns = 200;
constexpr int GridPoints = GridRows * GridColumns; // point numbers 0..11999
constexpr int SeriesPoints = 200;                  // step numbers 0..199

constexpr bool isGridPoint(int64_t n) {
    return n >= 0 && n < GridPoints;
}
constexpr bool isSeriesPoint(int64_t k) {
    return k >= 0 && k < SeriesPoints;
}

} // namespace korvane
