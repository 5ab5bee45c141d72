#pragma once
#include "program/Program.h"

#include <QByteArrayView>

namespace korvane {

// The program's side of sending to the stand: the port, the connection's controls and the traffic
// log. The wire itself (frames, replies, the log's format) is in link/; receiving is in
// operations/receive/, opening and closing in operations/connection/.

// A replayed log plays the stand; an answer would reach a real one that never asked.
void refuseWhileReplaying(const LinkState &link);
// Connection controls, poll timer and status bar as the link state says.
void ShowConnection(const ProgramState &state, Controls &controls);
// Writes one complete frame unchanged; a closed port disconnects and throws PortError.
// Also logged as "Sent: <frame>" unless [General] LogSentFrames=0; a start command gives the
// test's next run its parameters.
void SendCommand(Program &program, QByteArrayView frame);
// GVTimer tick: "!GV;#" while connected and no cross-load test runs.
void PollTick(Program &program);

// Traffic log, in the program folder's "log" folder.
void OpenLog(Program &program);
void WriteLogLine(ProgramState &state, const QByteArray &text);

} // namespace korvane
