#pragma once
#include "program/Program.h"

namespace korvane {

// Writes channel n's five readings, its verdict and the power summary; n outside 1..11 does nothing.
void UpdateChannelDisplay(Program &program, int n);
// Applies channel n's limits to the values and shows the verdict.
void EvaluateChannelVerdict(Program &program, int n, uint16_t noiseLevel, float voltage, float current);
// "PASS" in green or "FAIL" in red on CP<n>Status.
void ShowChannelVerdict(Controls &controls, int n, bool pass);
// Every verdict label to "FAIL", channels 1 to 11 in order.
void MarkAllChannelsFail(Controls &controls);
// The four captions of the "Output" box.
void UpdatePowerSummary(Program &program);
// EstPower<n> from the channel's set load current; n outside 1..11 does nothing.
void ShowEstimatedPower(Program &program, int n);

} // namespace korvane
