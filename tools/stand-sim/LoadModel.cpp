/*
 * Formulas for a power supply under load: from the rail currents and the ratings they derive
 * voltages, ripple, efficiency, power factor, heat and fan speeds. They keep no state, and apart
 * from Jitter() the same input gives the same result. Loads enter mostly as a share of a rating
 * through Fraction(), and SteadyThermal() builds on Efficiency() for the heat lost.
 */
#include "LoadModel.h"

#include <algorithm>
#include <cmath>

namespace korvane::sim {
namespace {

// Cable and connector resistance per rail, ohms.
constexpr double LowRailOhms = 0.0005;
constexpr double TwelveRailOhms = 0.002;

double Fraction(double watts, double rated) {
    // Never negative, and a rating below 1 W counts as 1 W to keep the division defined. An
    // overload gives more than 1.
    return std::max(0.0, watts) / std::max(1.0, rated);
}

} // namespace

double Jitter(Rng &rng, double amplitude) {
    return std::uniform_real_distribution<double>(-amplitude, amplitude)(rng);
}

// Counts with nominal voltages, so the power does not depend on how far the rails sag.
double OutputWatts(const RailAmps &amps) {
    double watts = 0;
    for (int w = 0; w < RailCount; ++w)
        watts += NominalVolts[w] * amps[w];
    return watts;
}

std::array<RailOutput, RailCount> Regulate(const RailAmps &amps, const Ratings &ratings) {
    double twelveWatts = 0;
    for (int w = FirstTwelveVoltRail; w < RailCount; ++w)
        twelveWatts += 12 * amps[w];
    const double x = Fraction(3.3 * amps[0] + 5 * amps[1], ratings.lowWatts);
    const double y = Fraction(twelveWatts, ratings.highWatts);
    // With both groups at full load (x = y = 1), group regulation gives -5.5 % on the low rails
    // and -5.4 % on +12 V. With the weaker coupling of 0.35 the figures are about -3.9 % and -3.8
    // %, inside the band.
    const double cross = ratings.groupRegulated ? 1.0 : 0.35;
    // Each group sags with its own load; under group regulation a heavy +12 V load with a light
    // low-voltage load lifts the low rails (and the other way round), and both loads together
    // pull everything down: the far corner of the cross-load map leaves the 5 % band.
    const double lowDeviation =
        0.010 + cross * 0.015 * y * std::max(0.0, 1 - x) - 0.040 * x * x - cross * 0.025 * x * y;
    const double twelveDeviation =
        0.006 + cross * 0.010 * x * std::max(0.0, 1 - y) - 0.035 * y * y - cross * 0.025 * x * y;
    std::array<RailOutput, RailCount> out{};
    for (int w = 0; w < RailCount; ++w) {
        const bool twelve = w >= FirstTwelveVoltRail;
        // The standby rail has its own converter and takes no part in the cross-regulation or the
        // sag below.
        if (w == StandbyRail) {
            out[w] = Standby(amps[w], ratings);
            continue;
        }
        out[w].volts = NominalVolts[w] * (1 + (twelve ? twelveDeviation : lowDeviation)) -
                       amps[w] * (twelve ? TwelveRailOhms : LowRailOhms);
        // The extra drop begins at 80 % of the group's rating: at 90 % it is half of 10 %, which
        // is 0.6 V on a +12 V rail.
        if (w == ratings.sagRail)
            out[w].volts -= NominalVolts[w] * 0.10 * std::max(0.0, ((twelve ? y : x) - 0.8) / 0.2);
        out[w].noiseMv = twelve ? 18 + 62 * y + cross * 40 * x * y : 8 + 28 * x + cross * 14 * x * y;
        out[w].noiseKhz = twelve ? 120 - 30 * std::min(y, 1.5) : 300;
    }
    return out;
}

RailOutput Standby(double amps, const Ratings &ratings) {
    const double f = Fraction(5 * amps, ratings.standbyWatts);
    // Flat up to its rating, then the small flyback folds back fast.
    const double knee = std::max(0.0, (f - 1.0) / 0.1);
    return {5 * (1 + 0.010 - 0.030 * f - 0.05 * knee * knee), 10 + 25 * f, 65};
}

double NegativeTwelveVolts(const RailAmps &amps, const Ratings &ratings) {
    double twelveWatts = 0;
    for (int w = FirstTwelveVoltRail; w < RailCount; ++w)
        twelveWatts += 12 * amps[w];
    // The magnitude without its sign: about 12.10 V with +12 V unloaded and 11.86 V at its full
    // rating.
    return 12 * (1 + 0.008 - 0.02 * Fraction(twelveWatts, ratings.highWatts));
}

double Efficiency(double outputWatts, const Ratings &ratings) {
    // The floor holds the result at about 0.67 for tiny loads. At half load it is about 0.92.
    const double f = std::max(0.005, Fraction(outputWatts, ratings.totalWatts));
    return 0.92 - 0.25 * std::exp(-12 * f) - 0.04 * (f - 0.5) * (f - 0.5);
}

double PowerFactor(double outputWatts, const Ratings &ratings) {
    const double f = Fraction(outputWatts, ratings.totalWatts);
    return 0.99 - 0.45 * std::exp(-5 * f);
}

Thermal SteadyThermal(double outputWatts, bool psuOn, const Ratings &ratings) {
    const double watts = psuOn ? outputWatts : 0;
    // Input power minus output power, which is the heat left in the PSU. At 750 W of 1500 W that
    // is about 66 W, so the exhaust settles near 34 degrees and the PSU's fan near 1260 rpm.
    const double loss = psuOn ? watts * (1 / Efficiency(watts, ratings) - 1) : 0;
    Thermal t;
    t.celsius = {24 + 0.01 * loss, 26 + 0.12 * loss, 25 + 0.02 * watts, 27 + 0.2 * loss};
    t.fan1Rpm = psuOn ? std::min(2800.0, 600 + 10 * loss) : 0;
    // This fan keeps turning at 1000 rpm with the PSU off.
    t.fan2Rpm = std::min(4000.0, 1000 + 1.1 * watts);
    return t;
}

} // namespace korvane::sim
