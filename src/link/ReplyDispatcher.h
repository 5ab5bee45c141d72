#pragma once
#include "link/StandView.h"

#include <QByteArrayView>

namespace korvane {

// Reads one complete frame from the stand and tells the view what it changes, ending with the
// frame's closing line. Guarded replies stop silently on a field that does not convert; the
// other conversions throw ConversionError, which ends that frame alone.
void ReplyDispatcher(StandView &view, QByteArrayView frame);

} // namespace korvane
