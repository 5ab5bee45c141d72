#pragma once
#include "core/TestKind.h"
#include "settings/Settings.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace korvane {

// What a test was started with, in the auto-test boxes' terms.
struct TestParameters {
    uint16_t lowPower = 0;   // W, +3.3V and +5V at full scale
    uint16_t highPower = 0;  // W, +12V rails at full scale
    uint16_t totalPower = 0; // W, the whole PSU
    uint16_t rails = 0;      // +12V rails fitted
    uint16_t psuType = 0;
    uint16_t steps = 0;    // PFC and +5Vstb
    uint16_t stbPower = 0; // W, +5Vstb at full scale

    bool operator==(const TestParameters &) const = default;
};

// The boxes as the settings hold them; used where a run's start command was never seen.
TestParameters parametersOf(const AutoTestLimits &limits);

// The test and parameters of a start command as sent ("!ATS;0300;1200;1500;2;0;#"); none for
// any other frame. A field that is not a number reads as 0.
std::optional<std::pair<TestKind, TestParameters>> parseStartCommand(QByteArrayView frame);

// Points a run reports: the whole 60 x 200 grid for the grid tests; for the step tests the
// steps sent, of which the store holds the first 200.
int expectedPoints(TestKind test, const TestParameters &parameters);
bool isGridTest(TestKind test);
// Room in the store for the test's points.
int storePoints(TestKind test);

// Short name in tables and files ("KHX", "PFC", "Noise", "+5Vstb"), and the operator's name.
QString testName(TestKind test);
QString testTitle(TestKind test);

} // namespace korvane
