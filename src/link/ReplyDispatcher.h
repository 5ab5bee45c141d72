#pragma once
#include "state/Program.h"

#include <QByteArrayView>

namespace korvane {

// Interprets one complete frame from the stand, writes its closing line to the traffic log and
// the Debug tab, then lets the window process pending events. Guarded replies stop silently on
// a field that does not convert; the other conversions throw ConversionError, which ends that
// frame alone.
void ReplyDispatcher(Program &program, QByteArrayView frame);

} // namespace korvane
