#pragma once
#include "measure/ChannelReadings.h"
#include "program/Program.h"

#include <QByteArray>
#include <QString>

namespace korvane {

// Power ceilings of the manual loads, in watts.
struct PowerLimits {
    int32_t lowVoltage = 300; // +3.3V and +5V together
    int32_t high = 1200;      // all +12 V rails together
};

// Whole number of a limit box; an empty box gives the fallback, any other non-number a ConversionError.
int32_t readPowerLimit(const QString &text, int32_t fallback);
// Whether channel n may take `current` amperes next to the other channels' present loads.
bool loadWithinLimits(uint16_t current, int n, const LoadCurrents &loads, const PowerLimits &limits);
// The highest current channel n can hold: its rated maximum, and never more than LoadCurrents holds.
int maxLoadCurrent(const Program &program, int n);

// "!SC;<wire channel>;<current, at least two digits>;#"
QByteArray loadCurrentFrame(int n, int current);

// Reads ATEdit1 / ATEdit2 afresh and checks channel n at `current`.
bool CheckPowerLimits(Program &program, uint16_t current, int n);
void SendLoadCurrent(Program &program, int n);

// Event handlers of the "Manual loading" box.
void LoadSliderChanged(Program &program, int n, int position); // PSUC<n>Bar moved
void LoadEditEnter(Program &program, int n);                   // Enter in PSUC<n>Edit
void SetLoadClicked(Program &program, int n);                  // bSet<n>
void SetAllClicked(Program &program);                          // bSetAll
void LowLoadClicked(Program &program);                         // bLowLoad: 1 A on every rail, shown as set

} // namespace korvane
