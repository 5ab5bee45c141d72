#pragma once
#include "program/Program.h"

#include <QByteArrayView>

namespace korvane {

// One received chunk: logged and shown, joined with pending text, cut into frames, each handled
// by the reply dispatcher through the window's stand view.
// A frame that fails is logged and the rest handled; the chunk's first failure is then shown.
void ReceiveText(Program &program, QByteArrayView chunk);

} // namespace korvane
