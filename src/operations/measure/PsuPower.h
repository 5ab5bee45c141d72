#pragma once
#include "program/Program.h"

#include <QString>
#include <cstdint>

namespace korvane {

// "hh:mm:ss", each part at least two digits; hours grow beyond two digits as needed.
QString formatRunTime(uint32_t seconds);

// PSUOnTimer tick: one more second of PSU run time on TimerLabel.
void RunTimerTick(Program &program);
// bPSUON / bPSUOFF: ask the stand to switch the PSU; the replies change the state.
void TurnOnClicked(Program &program);
void TurnOffClicked(Program &program);

} // namespace korvane
