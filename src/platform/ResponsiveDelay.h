#pragma once
#include <cstdint>

namespace korvane {

// Waits at least ms milliseconds while the event loop keeps running (timers, clicks, port data).
// Sleeps in an event loop instead of spinning, so it costs no core while it waits.
void ResponsiveDelay(uint32_t ms);

} // namespace korvane
