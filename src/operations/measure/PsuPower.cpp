/*
 * Counts the PSU's run seconds and sends the stand its two switch commands;
 * WindowStandView::powerGoodOn() zeroes the count and starts the timer.
 */
#include "operations/measure/PsuPower.h"

#include "core/ControlNames.h"
#include "operations/link/StandLink.h"

namespace korvane {

QString formatRunTime(uint32_t seconds) {
    const auto twoDigits = [](uint32_t v) { return QString::number(v).rightJustified(2, u'0'); };
    // 3725 s gives h 1, m 125 / 60 = 2 and s 5, shown as "01:02:05".
    const uint32_t h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    return twoDigits(h) + u':' + twoDigits(m) + u':' + twoDigits(s);
}

void RunTimerTick(Program &program) {
    program.state.psuRunSeconds += 1;
    program.controls.setText(names::TimerLabel, formatRunTime(program.state.psuRunSeconds));
}

void TurnOnClicked(Program &program) {
    SendCommand(program, "!PN;#");
}
void TurnOffClicked(Program &program) {
    SendCommand(program, "!PF;#");
}

} // namespace korvane
