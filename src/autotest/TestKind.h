#pragma once
#include <QString>
#include <array>

namespace korvane {

// The stand's four automated tests.
enum class TestKind { Khx, Pfc, Noise, Stb };
constexpr std::array<TestKind, 4> AllTests{TestKind::Khx, TestKind::Pfc, TestKind::Noise, TestKind::Stb};

// The name on the test's buttons: "KHX", "PFC", "Noise", "+5Vstb".
QString testName(TestKind test);

} // namespace korvane
