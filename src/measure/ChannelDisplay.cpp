#include "measure/ChannelDisplay.h"

namespace korvane {

void UpdateChannelDisplay(Program &, int) {}
void MarkAllChannelsFail(Controls &) {}

}  // namespace korvane
