/*
 * Turns running sums of a measurement into a capability index and a grade. addValue folds single
 * values into the moments; capabilityOf derives mean and sample deviation from them, then passes
 * these through cpkOf and classOf. sortWeakestFirst orders the finished rows by that index.
 */
#include "analytics/Capability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace korvane {

std::optional<double> cpkOf(double mean, std::optional<double> sigma, std::optional<double> low,
                            std::optional<double> high) {
    if (!sigma || (!low && !high)) return std::nullopt;
    // Starting at infinity lets a single limit decide alone. With mean 12.1, sigma 0.1, low 11.4
    // and high 12.6, the nearer distance is 0.5, giving 0.5 / 0.3, about 1.67.
    double nearest = std::numeric_limits<double>::infinity();
    if (high) nearest = std::min(nearest, *high - mean);
    if (low) nearest = std::min(nearest, mean - *low);
    // Without spread the division could be 0/0; a mean exactly on a limit counts as inside.
    if (*sigma <= 0)
        return nearest >= 0 ? std::numeric_limits<double>::infinity()
                            : -std::numeric_limits<double>::infinity();
    return nearest / (3.0 * *sigma);
}

void addValue(MeasurementMoments &m, double value) {
    // Tested before n rises, so the first value replaces whatever min and max held.
    m.min = m.n == 0 ? value : std::min(m.min, value);
    m.max = m.n == 0 ? value : std::max(m.max, value);
    ++m.n;
    m.sum += value;
    m.sumOfSquares += value * value;
}

Capability capabilityOf(const MeasurementMoments &m) {
    Capability c{m.test, m.name, m.unit, m.low,        m.high,       m.n,
                 0,      m.min,  m.max,  std::nullopt, std::nullopt, CapabilityClass::None};
    if (m.n <= 0) return c;
    c.mean = m.sum / double(m.n);
    // A single value leaves sigma empty, hence no cpk and grade None.
    if (m.n >= 2) {
        // From sums the database kept; rounding can leave a tiny negative for equal values.
        const double squares = m.sumOfSquares - m.sum * m.sum / double(m.n);
        c.sigma = std::sqrt(std::max(0.0, squares / double(m.n - 1)));
    }
    c.cpk = cpkOf(c.mean, c.sigma, m.low, m.high);
    c.grade = classOf(c.cpk);
    return c;
}

CapabilityClass classOf(std::optional<double> cpk) {
    if (!cpk) return CapabilityClass::None;
    if (*cpk < 1.0) return CapabilityClass::Poor;
    if (*cpk < 1.33) return CapabilityClass::Marginal;
    return CapabilityClass::Capable;
}

const char *className(CapabilityClass grade) {
    switch (grade) {
    case CapabilityClass::Poor:
        return "poor";
    case CapabilityClass::Marginal:
        return "marginal";
    case CapabilityClass::Capable:
        return "capable";
    case CapabilityClass::None:
        break;
    }
    return "none";
}

void sortWeakestFirst(std::vector<Capability> &rows) {
    // False sorts before true, so rows without a cpk come last.
    const auto key = [](const Capability &c) {
        return std::make_tuple(!c.cpk.has_value(), c.cpk.value_or(0.0), c.test, c.name);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const Capability &a, const Capability &b) { return key(a) < key(b); });
}

} // namespace korvane
