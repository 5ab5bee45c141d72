#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// What the database sums for one measurement of one model under one pair of limits; a change of
// limits makes another group, since capability against two limits at once means nothing.
struct MeasurementMoments {
    QString test, name, unit;
    std::optional<double> low, high;
    long n = 0;
    double sum = 0, sumOfSquares = 0, min = 0, max = 0;
};

// Adds one value to the sums, as the database's aggregates would.
void addValue(MeasurementMoments &m, double value);

enum class CapabilityClass { None, Poor, Marginal, Capable }; // none, < 1.00, < 1.33, >= 1.33

struct Capability {
    QString test, name, unit;
    std::optional<double> low, high;
    long n = 0;
    double mean = 0, min = 0, max = 0;
    std::optional<double> sigma; // sample deviation (n - 1); none for n < 2
    std::optional<double> cpk;   // one-sided where a limit is missing; none without σ or limits
    CapabilityClass grade = CapabilityClass::None;
};

Capability capabilityOf(const MeasurementMoments &m);
// Cpk from mean and σ: the nearer limit in units of 3σ. A zero spread inside the limits is
// perfectly capable; outside them, hopeless.
std::optional<double> cpkOf(double mean, std::optional<double> sigma, std::optional<double> low,
                            std::optional<double> high);
CapabilityClass classOf(std::optional<double> cpk);
const char *className(CapabilityClass grade); // the page's CSS class
// Weakest first: lowest Cpk, then those without one; ties by test and name.
void sortWeakestFirst(std::vector<Capability> &rows);

} // namespace korvane
