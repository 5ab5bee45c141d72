/*
 * Plays the stand's measurements between tests. The loads and the switch state set from outside
 * are turned into readings by the formulas of the load model, and statusBurst() adds jitter and
 * packs them into frames. Voltages follow a change at once, but temperatures and fans drift
 * towards their targets with the real time that has passed.
 */
#include "LiveStand.h"

#include "Frames.h"

#include <cmath>

namespace korvane::sim {
namespace {

constexpr double ThermalSeconds = 15; // time constant of heat sinks and fan control

} // namespace

// A new time is drawn only when the PSU was off; switching on again repeats the previous answer.
int LiveStand::switchOn(int fixedOnMs) {
    if (!on_) lastOnMs_ = fixedOnMs >= 0 ? fixedOnMs : std::uniform_int_distribution<int>(180, 320)(rng_);
    on_ = true;
    return lastOnMs_;
}

int LiveStand::switchOff() {
    if (on_) {
        // Hold-up time shrinks with the load the bulk capacitor has to carry.
        const double f = std::min(1.0, OutputWatts(amps_) / std::max(1.0, ratings.totalWatts));
        // About 31 ms without load and 17 ms at full load, give or take 1 ms.
        lastOffMs_ = static_cast<int>(std::lround(17 + 14 * (1 - f) + Jitter(rng_, 1)));
    }
    on_ = false;
    return lastOffMs_;
}

void LiveStand::settleThermal() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - thermalAt_).count();
    thermalAt_ = now;
    // The share of the remaining distance covered since the last call: about 63 % after 15 s. The
    // exponential makes the result independent of how often the stand is polled, as long as load
    // and switch stay the same.
    const double k = 1 - std::exp(-seconds / ThermalSeconds);
    const Thermal target = SteadyThermal(OutputWatts(amps_), on_, ratings);
    for (size_t i = 0; i < thermal_.celsius.size(); ++i)
        thermal_.celsius[i] += (target.celsius[i] - thermal_.celsius[i]) * k;
    thermal_.fan1Rpm += (target.fan1Rpm - thermal_.fan1Rpm) * k;
    thermal_.fan2Rpm += (target.fan2Rpm - thermal_.fan2Rpm) * k;
}

QList<QByteArray> LiveStand::statusBurst() {
    // Has to come first, because the fan and temperature frames below read thermal_.
    settleThermal();
    // amps_ keeps the loads that were set while the PSU is off, so what really flows is worked out
    // separately: then only the standby rail draws current.
    RailAmps drawn{};
    for (int w = 0; w < RailCount; ++w)
        drawn[w] = on_ || w == StandbyRail ? amps_[w] : 0;
    const auto rails = Regulate(drawn, ratings);

    QList<QByteArray> frames;
    for (int w = 0; w < RailCount; ++w) {
        // +5Vstb is live whenever the PSU has mains, on or off.
        const bool live = on_ || w == StandbyRail;
        // A dead rail shows a little positive noise instead of a flat zero.
        const double volts = live ? rails[w].volts + Jitter(rng_, 0.002) : std::abs(Jitter(rng_, 0.03));
        const double amps =
            drawn[w] > 0 ? drawn[w] * (1 + Jitter(rng_, 0.002)) : std::abs(Jitter(rng_, 0.004));
        const double noise = live ? rails[w].noiseMv + Jitter(rng_, 2) : std::abs(Jitter(rng_, 1));
        const double khz = live ? rails[w].noiseKhz + Jitter(rng_, 2) : 0;
        frames.append(MakeFrame("!VC", {Whole(w), Real(volts, 3), Real(amps, 3), Whole(std::lround(noise)),
                                        Whole(std::lround(khz))}));
    }
    const double minus12 =
        on_ ? NegativeTwelveVolts(drawn, ratings) + Jitter(rng_, 0.005) : std::abs(Jitter(rng_, 0.03));
    // Channel 11 carries the -12 V output as a positive number and has no current field. Channel
    // 12 repeats the standby voltage, read 4 mV higher.
    frames.append(MakeFrame("!VC", {Whole(11), Real(minus12, 3)}));
    frames.append(
        MakeFrame("!VC", {Whole(12), Real(rails[StandbyRail].volts + 0.004 + Jitter(rng_, 0.002), 3)}));

    // A fan at rest reads exactly 0; only a turning one gets jitter.
    auto rpm = [&](double value) { return Whole(std::lround(value > 0 ? value + Jitter(rng_, 15) : 0)); };
    frames.append(MakeFrame("!FAN", {rpm(thermal_.fan1Rpm), rpm(thermal_.fan2Rpm)}));
    QList<QByteArray> temps;
    for (double c : thermal_.celsius)
        temps.append(Real(c + Jitter(rng_, 0.1), 1));
    frames.append(MakeFrame("!MT", temps));

    const double out = on_ ? OutputWatts(drawn) : 0;
    // At 3 A this is 15 / 0.75 + 0.8 = 20.8 W.
    const double standbyIn = 5 * drawn[StandbyRail] / 0.75 + 0.8; // the standby converter runs off mains
    const double inWatts = (on_ ? out / Efficiency(out, ratings) : 0) + standbyIn;
    const double pf = on_ ? PowerFactor(out, ratings) : 0.35;
    // A stand on no mains at all reads 0 V, not a jittered negative voltage.
    const double volts = mainsVolts > 0 ? mainsVolts + Jitter(rng_, 1.5) : 0;
    // Current follows from power, voltage and power factor: 100 W at 230 V and a factor of 0.95
    // gives 0.46 A.
    frames.append(MakeFrame("!MVC", {Real(volts, 1), Real(inWatts / (volts * pf), 2),
                                     Real(50 + Jitter(rng_, 0.05), 1), Real(inWatts, 1)}));
    frames.append(MakeFrame("!ERR", {"0"}));
    return frames;
}

} // namespace korvane::sim
