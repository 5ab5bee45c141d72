#pragma once
#include "state/Program.h"

namespace korvane {

// Writes channel n's five readings, its verdict and the power summary; n outside 1..11 does nothing.
void UpdateChannelDisplay(Program &program, int n);
// Every verdict label to "FAIL", channels 1 to 11 in order.
void MarkAllChannelsFail(Controls &controls);

}  // namespace korvane
