#pragma once
#include "link/UnitEntries.h"
#include "program/Program.h"

#include <QByteArrayView>

namespace korvane {

// The program's side of sending to the stand: the port, the connection's controls and the traffic
// log. The wire itself (frames, replies, the log's format) is in link/; receiving is in
// operations/receive/, opening and closing in operations/connection/.

// A replayed log plays the stand; an answer would reach a real one that never asked.
void refuseWhileReplaying(const Program &program);
// Connection controls, poll timer and status bar as the link state says.
void ShowConnection(Program &program);
// Writes one complete frame unchanged; a closed port disconnects and throws PortError.
// Also logged as "Sent: <frame>" unless [General] LogSentFrames=0.
void SendCommand(Program &program, QByteArrayView frame);
// A frame went to the stand (now, or in a replayed log): a start command gives the test's next
// run its parameters.
void NoteStartSent(Program &program, QByteArrayView frame);
// GVTimer tick: "!GV;#" while connected and no cross-load test runs.
void PollTick(Program &program);

// Now for the unit's runs, ms since the epoch: in a replay, when the log says it happened, so a
// re-judged report tells when the unit was tested.
int64_t UnitClockMs(const ProgramState &state);

// Traffic log, in the program folder's "log" folder.
void OpenLog(Program &program);
void WriteLogLine(ProgramState &state, const QByteArray &text);
// Where a unit's testing begins and where it was recorded, unless [General] LogUnitEntries=0.
void LogUnitBegins(ProgramState &state, const UnitBegins &entry);
void LogUnitRecorded(ProgramState &state, const UnitRecorded &entry);

} // namespace korvane
