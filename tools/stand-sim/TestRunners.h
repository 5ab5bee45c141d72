#pragma once
#include "Frames.h"
#include "LiveStand.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace korvane::sim {

struct OutFrame {
    QByteArray text;
    bool point = false; // a measured point, as opposed to a start or end report
};
using TestScript = std::vector<OutFrame>;

inline constexpr int GridRows = 60;     // low-voltage load steps
inline constexpr int GridColumns = 200; // +12 V load steps
inline constexpr int MaxSteps = 200;

bool IsTestStart(QByteArrayView tag);

// Everything the stand reports for the test that `command` starts, worked out up front from
// the command's parameters (which also become the stand's ratings). Empty when a field is
// missing or not a number.
std::optional<TestScript> StartTest(const Command &command, LiveStand &stand, Rng &rng, bool outOfRange);

} // namespace korvane::sim
