#pragma once
#include <vector>

namespace korvane {

struct HistogramBin {
    double from = 0, to = 0;
    int count = 0;
    bool operator==(const HistogramBin &) const = default;
};

// Equal-width bins over [min, max] of the values; the largest value falls in the last bin. All
// values equal: one bin holding them all. No values: no bins.
std::vector<HistogramBin> histogramOf(const std::vector<double> &values, int binCount);
// Sturges' rule, at least one bin and at most 40, so a chart stays readable.
int suggestedBinCount(std::size_t n);

} // namespace korvane
