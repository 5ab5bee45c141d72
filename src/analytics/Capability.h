#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// One measurement of one model under one pair of limits; a change of limits makes another
// group, since capability against two limits at once means nothing. `squares` is the sum of
// squared deviations from the mean, never sum(x²) − n·mean², which cancels to noise for values
// close together.
struct MeasurementMoments {
    QString test, name, unit;
    std::optional<double> low, high;
    long n = 0;          // finite values
    long notNumbers = 0; // values left out: NaN, infinite, or stored as text by another writer
    double mean = 0, squares = 0, min = 0, max = 0;
};

// Adds one value by Welford's update; a value that is not finite is only counted.
void addValue(MeasurementMoments &m, double value);
// The mean and squared deviations from the sums of (x − shift) and (x − shift)² over m.n finite
// values (min and max already set), as a database sums them in one pass. A shift near the mean
// keeps every digit that matters; false when it lay so far off that the sums cancelled (more than
// six of sixteen digits lost), and the squares must come from a second pass over the mean.
bool fromShiftedSums(MeasurementMoments &m, double shift, double sum, double sumOfSquares);

enum class CapabilityClass { None, Poor, Marginal, Capable }; // none, < 1.00, < 1.33, >= 1.33

struct Capability {
    QString test, name, unit;
    std::optional<double> low, high;
    long n = 0, notNumbers = 0;
    double mean = 0, min = 0, max = 0;
    std::optional<double> sigma; // sample deviation (n - 1); none for n < 2, exactly 0 when all equal
    std::optional<double> cpk;   // one-sided where a limit is missing; none without σ or limits
    CapabilityClass grade = CapabilityClass::None;
    QString cpkReason;       // why Cpk is infinite or missing, for JSON, which has no infinity
    QString firstAt, lastAt; // recorded_at of the first and last value under these limits in the range
    int signalCount = 0;     // run-rule signals of its individuals chart in the range
};

Capability capabilityOf(const MeasurementMoments &m);
// Cpk from mean and σ: the nearer limit in units of 3σ. A zero spread inside the limits is
// infinitely capable; outside them, hopeless.
std::optional<double> cpkOf(double mean, std::optional<double> sigma, std::optional<double> low,
                            std::optional<double> high);
CapabilityClass classOf(std::optional<double> cpk);
const char *className(CapabilityClass grade); // the page's CSS class
// "2 values not numbers", or nothing when every value was one.
QString notNumbersText(long notNumbers);
// Weakest first: lowest Cpk, then those without one; ties by test and name.
void sortWeakestFirst(std::vector<Capability> &rows);

} // namespace korvane
