/*
 * Sorts values into equal-width bins for the histogram and suggests how many bins to use.
 */
#include "analytics/Histogram.h"

#include <algorithm>
#include <cmath>

namespace korvane {

std::vector<HistogramBin> histogramOf(const std::vector<double> &values, int binCount) {
    if (values.empty() || binCount < 1) return {};
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double from = *lo, to = *hi;
    if (!(to > from)) return {{from, to, int(values.size())}};
    const double width = (to - from) / binCount;
    std::vector<HistogramBin> bins(static_cast<std::size_t>(binCount));
    // The last edge is set to the maximum itself, since adding up widths may miss it by a rounding
    // error.
    for (int i = 0; i < binCount; ++i)
        bins[size_t(i)] = {from + i * width, i + 1 == binCount ? to : from + (i + 1) * width, 0};
    for (double v : values) {
        // With 5 bins over 0 to 10, the value 10 gives index 5 and is clamped to 4.
        const int i = std::clamp(int((v - from) / width), 0, binCount - 1);
        ++bins[size_t(i)].count;
    }
    return bins;
}

int suggestedBinCount(std::size_t n) {
    if (n == 0) return 1;
    // 100 values: log2 is 6.64, rounded up to 7, plus one makes 8 bins.
    return std::clamp(int(std::ceil(std::log2(double(n)))) + 1, 1, 40);
}

} // namespace korvane
