/*
 * Orders failure counts and adds each one's share and running share of the total.
 */
#include "analytics/Pareto.h"

#include <algorithm>
#include <tuple>

namespace korvane {

std::vector<ParetoRow> paretoOf(std::vector<FailureCount> failures) {
    std::sort(failures.begin(), failures.end(), [](const FailureCount &a, const FailureCount &b) {
        // Swapping the units puts large counts first, while test and name still ascend.
        return std::tie(b.units, a.test, a.name) < std::tie(a.units, b.test, b.name);
    });
    long total = 0;
    for (const FailureCount &f : failures)
        total += f.units;
    std::vector<ParetoRow> rows;
    rows.reserve(failures.size());
    // Summing whole counts makes the last share exactly 1: counts 3 and 1 give 0.75, then 1.
    long running = 0;
    for (const FailureCount &f : failures) {
        running += f.units;
        rows.push_back({f, total > 0 ? double(f.units) / double(total) : 0.0,
                        total > 0 ? double(running) / double(total) : 0.0});
    }
    return rows;
}

} // namespace korvane
