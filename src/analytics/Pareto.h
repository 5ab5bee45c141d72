#pragma once
#include <QString>
#include <vector>

namespace korvane {

// A check and how many distinct units failed it.
struct FailureCount {
    QString test;
    QString name;
    int units = 0;
    bool operator==(const FailureCount &) const = default;
};

struct ParetoRow {
    FailureCount failure;
    double share = 0;      // of all unit failures counted
    double cumulative = 0; // running share, most frequent first
    bool operator==(const ParetoRow &) const = default;
};

// Most frequent first; ties by test and name so the order is the same on every engine.
std::vector<ParetoRow> paretoOf(std::vector<FailureCount> failures);

} // namespace korvane
