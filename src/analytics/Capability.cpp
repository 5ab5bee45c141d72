/*
 * Reduces measured values to running moments, then to a Cpk, a class and a reason.
 * MeasurementMoments is filled either value by value through addValue or from summed columns
 * through fromShiftedSums, and capabilityOf reads the finished moments, whichever way they came.
 * It takes σ from them, then hands mean, σ and limits to cpkOf and the result to classOf, so the
 * thresholds live in one place.
 */
#include "analytics/Capability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace korvane {

// With mean 5.0, σ 0.1 and limits 4.4 and 5.3, the upper limit is nearer: 0.3 / (3 · 0.1) gives
// 1.0.
std::optional<double> cpkOf(double mean, std::optional<double> sigma, std::optional<double> low,
                            std::optional<double> high) {
    if (!sigma || (!low && !high)) return std::nullopt;
    // Starting at infinity lets a missing limit drop out of the minimum.
    double nearest = std::numeric_limits<double>::infinity();
    if (high) nearest = std::min(nearest, *high - mean);
    if (low) nearest = std::min(nearest, mean - *low);
    // Must come before the division. A mean exactly on a limit gives nearest = 0 and counts as
    // inside.
    if (*sigma <= 0)
        return nearest >= 0 ? std::numeric_limits<double>::infinity()
                            : -std::numeric_limits<double>::infinity();
    return nearest / (3.0 * *sigma);
}

void addValue(MeasurementMoments &m, double value) {
    if (!std::isfinite(value)) {
        ++m.notNumbers;
        return;
    }
    // The first value replaces the initial zeros; otherwise a group of values all above 0 would
    // keep a minimum of 0.
    m.min = m.n == 0 ? value : std::min(m.min, value);
    m.max = m.n == 0 ? value : std::max(m.max, value);
    ++m.n;
    // delta is taken before the mean moves and multiplied by the deviation after it. Values 2 and
    // 4: the mean goes from 2 to 3 and squares grows by 2 · 1 = 2.
    const double delta = value - m.mean;
    m.mean += delta / double(m.n);
    m.squares += delta * (value - m.mean);
}

// Values 11 and 13 with shift 10 give sum 4 and sumOfSquares 10, hence mean 12 and squares 10 − 16
// / 2 = 2. The mean is set even when the result is false.
bool fromShiftedSums(MeasurementMoments &m, double shift, double sum, double sumOfSquares) {
    if (m.n <= 0) return true;
    m.mean = shift + sum / double(m.n);
    if (m.max == m.min) { // no spread at all, whatever rounding says
        m.mean = m.min;
        m.squares = 0;
        return true;
    }
    m.squares = sumOfSquares - sum * sum / double(m.n);
    constexpr double MostDigitsLost = 1e6;
    return m.squares > 0 && sumOfSquares <= MostDigitsLost * m.squares;
}

Capability capabilityOf(const MeasurementMoments &m) {
    Capability c;
    c.test = m.test;
    c.name = m.name;
    c.unit = m.unit;
    c.low = m.low;
    c.high = m.high;
    c.n = m.n;
    c.notNumbers = m.notNumbers;
    c.min = m.min;
    c.max = m.max;
    if (m.n <= 0) {
        c.cpkReason = QStringLiteral("no values");
        return c;
    }
    c.mean = m.mean;
    // Equal values have no spread at all: a mean rounded one bit off them must not invent one.
    if (m.n >= 2) c.sigma = m.max == m.min ? 0.0 : std::sqrt(std::max(0.0, m.squares / double(m.n - 1)));
    c.cpk = cpkOf(c.mean, c.sigma, m.low, m.high);
    c.grade = classOf(c.cpk);
    // The first cause that applies wins, so a single value without limits reads "fewer than 2
    // values". A finite Cpk leaves the reason empty.
    if (!c.sigma)
        c.cpkReason = QStringLiteral("fewer than 2 values");
    else if (!m.low && !m.high)
        c.cpkReason = QStringLiteral("no limits");
    else if (*c.sigma == 0)
        c.cpkReason = QStringLiteral("σ = 0: all %1 values equal").arg(m.n);
    return c;
}

QString notNumbersText(long notNumbers) {
    if (notNumbers <= 0) return {};
    return notNumbers == 1 ? QStringLiteral("1 value not a number")
                           : QStringLiteral("%1 values not numbers").arg(notNumbers);
}

CapabilityClass classOf(std::optional<double> cpk) {
    if (!cpk) return CapabilityClass::None;
    if (*cpk < 1.0) return CapabilityClass::Poor;
    // Compares the unrounded value: 1.329 is Marginal although it rounds to 1.33.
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
    const auto key = [](const Capability &c) {
        return std::make_tuple(!c.cpk.has_value(), c.cpk.value_or(0.0), c.test, c.name);
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&key](const Capability &a, const Capability &b) { return key(a) < key(b); });
}

} // namespace korvane
