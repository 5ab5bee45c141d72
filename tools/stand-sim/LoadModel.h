#pragma once
#include <array>
#include <random>

namespace korvane::sim {

// Wire channels 0..10: +3.3V, +5V, +5Vstb, +12V1..+12V8.
inline constexpr int RailCount = 11;
inline constexpr int StandbyRail = 2;
inline constexpr int FirstTwelveVoltRail = 3;
inline constexpr int TwelveVoltRails = 8;
inline constexpr std::array<double, RailCount> NominalVolts = {3.3, 5, 5, 12, 12, 12, 12, 12, 12, 12, 12};

using RailAmps = std::array<double, RailCount>;
using Rng = std::mt19937;

// What the PSU under test is rated for; the test start commands update it.
struct Ratings {
    double lowWatts = 300;    // +3.3V and +5V together
    double highWatts = 1200;  // all +12 V rails together
    double totalWatts = 1500; // the whole PSU
    double standbyWatts = 15; // +5Vstb
    // Group regulation (one loop for +5V and +12V, the older design) shows strong
    // cross-regulation; DC-DC designs keep the rails nearly independent.
    bool groupRegulated = true;
    // A faulty unit: this wire channel drops up to 10 % below nominal as its group nears full load.
    int sagRail = -1;
    // A faulty unit that trips: every rail reads 0 V above this total load (below 0: never).
    double tripAboveWatts = -1;
    // What the stand reads on the +12 V inputs the unit does not have, mV.
    int residualMv = 0;
};

struct RailOutput {
    double volts = 0;
    double noiseMv = 0;
    double noiseKhz = 0;
};

// Steady state of the outputs for the given load currents.
std::array<RailOutput, RailCount> Regulate(const RailAmps &amps, const Ratings &ratings);
RailOutput Standby(double amps, const Ratings &ratings);
double NegativeTwelveVolts(const RailAmps &amps, const Ratings &ratings);
double OutputWatts(const RailAmps &amps);

double Efficiency(double outputWatts, const Ratings &ratings);  // 0..1
double PowerFactor(double outputWatts, const Ratings &ratings); // 0..1

struct Thermal {
    std::array<double, 4> celsius{}; // intake, PSU exhaust, load bank, primary heatsink
    double fan1Rpm = 0;              // the PSU's own fan
    double fan2Rpm = 0;              // the stand's load-bank fan
};
// Where temperatures and fans settle for a steady output power.
Thermal SteadyThermal(double outputWatts, bool psuOn, const Ratings &ratings);

double Jitter(Rng &rng, double amplitude);

} // namespace korvane::sim
