#pragma once
#include "program/Program.h"

namespace korvane {

// Opens the configured port and greets the stand; only the stand's "!REP" marks it connected.
void Connect(Program &program);
// Closes the port and shows the disconnected state; sends nothing.
void Disconnect(Program &program);
// Port events: data -> ReceiveText, error -> Disconnect.
void BindPort(Program &program);

} // namespace korvane
