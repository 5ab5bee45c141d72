#pragma once
#include "unit/RunProgress.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// What the sequence's progress line is made of at one moment.
struct SequenceProgress {
    int step = 1, steps = 1;           // step from 1
    QString stepName;                  // "switching on", "KHX test"
    std::optional<RunProgress> run;    // the current test's own progress, once its run started
    int64_t elapsedMs = 0;             // since Test Unit was pressed
    std::optional<int64_t> expectedMs; // how long the last units took, once some did
};

// "Step 2 of 6: Cross-load (KHX): 3400 of 12000 points, 0:42 elapsed, about 1:49 left; unit 1:42
// elapsed, about 6:10 left"; before a run, the step's name stands for it; without units before,
// no time left for the unit.
QString sequenceProgressText(const SequenceProgress &progress);
// How far the whole sequence is, 0 to 1000: by the last units' time once known, else by steps.
int sequencePermille(const SequenceProgress &progress);
// The time a unit is expected to take: the mean of the last units' durations; none without any.
std::optional<int64_t> expectedDurationMs(const std::vector<int64_t> &lastUnitsMs);

} // namespace korvane
