#pragma once
#include "LoadModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <chrono>

namespace korvane::sim {

// The stand between tests: the loads the program set, the PSU switch, the live readings.
class LiveStand {
public:
    explicit LiveStand(Rng &rng) : rng_(rng) {}

    void setLoad(int wire, int amps) { amps_[wire] = amps; }
    // PWR_OK times in ms for "!TN" and "!TF"; fixedOnMs below 0 draws a plausible time.
    int switchOn(int fixedOnMs);
    int switchOff();
    bool isOn() const { return on_; }

    // The answer to one poll: "!VC" for wire channels 0..12, "!FAN", "!MT", "!MVC", "!ERR".
    QList<QByteArray> statusBurst();

    Ratings ratings;
    double lvRatio = 0.8; // +5V current per ampere of +3.3V in the cross-load tests
    double mainsVolts = 230;
    QMap<int, double> calibration; // by slot, as last received

private:
    void settleThermal();

    Rng &rng_;
    RailAmps amps_{};
    bool on_ = false;
    int lastOnMs_ = 0;
    int lastOffMs_ = 0;
    Thermal thermal_ = SteadyThermal(0, false, Ratings{});
    std::chrono::steady_clock::time_point thermalAt_ = std::chrono::steady_clock::now();
};

} // namespace korvane::sim
