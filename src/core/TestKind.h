#pragma once
#include <array>

namespace korvane {

// The stand's four automated tests, in the order of their buttons.
enum class TestKind { Khx, Pfc, Noise, Stb };
constexpr int TestKindCount = 4;
constexpr std::array<TestKind, TestKindCount> AllTests{TestKind::Khx, TestKind::Pfc, TestKind::Noise,
                                                       TestKind::Stb};

} // namespace korvane
