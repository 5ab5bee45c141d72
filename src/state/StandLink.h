#pragma once
#include "state/Program.h"

#include <QByteArrayView>

namespace korvane {

// The link to the stand as the program runs it: port, traffic log, window and running tests.
// The wire itself (frames, replies, the log's format) is in link/.

// Opens the configured port and greets the stand; only the stand's "!REP" marks it connected.
void Connect(Program &program);
// Closes the port and shows the disconnected state; sends nothing.
void Disconnect(Program &program);
// Connection controls, poll timer and status bar as the link state says.
void ShowConnection(Program &program);
// Writes one complete frame unchanged; a closed port disconnects and throws PortError.
void SendCommand(Program &program, QByteArrayView frame);
// GVTimer tick: "!GV;#" while connected and no cross-load test runs.
void PollTick(Program &program);
// One received chunk: logged and shown, joined with pending text, cut into frames, each handled
// by the reply dispatcher through the window's stand view.
// A frame that fails is logged and the rest handled; the chunk's first failure is then shown.
void ReceiveText(Program &program, QByteArrayView chunk);
// Port events: data -> ReceiveText, error -> Disconnect.
void BindPort(Program &program);

// Traffic log, in the program folder's "log" folder.
void OpenLog(Program &program);
void WriteLogLine(ProgramState &state, const QByteArray &text);

} // namespace korvane
