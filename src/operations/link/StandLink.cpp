/*
 * Sends frames to the stand, logs the traffic and shows the link state. PollTick sends through
 * SendCommand, which refuses during a replay, writes to the port, logs, then reports the frame to
 * UnitStartSent.
 */
#include "operations/link/StandLink.h"

#include "core/ControlNames.h"
#include "operations/unit/UnitUnderTest.h"

namespace korvane {

void refuseWhileReplaying(const LinkState &link) {
    if (link.Replaying)
        throw Failure(QStringLiteral("Nothing is sent to the stand while a traffic log is replayed."));
}

// The poll timer runs only while connected, so call this after StandConnected changes.
void ShowConnection(const ProgramState &state, Controls &c) {
    const bool connected = state.link.StandConnected;
    c.setEnabled(names::bDisconnect, connected);
    c.setEnabled(names::bConnect, !connected);
    c.setTimer(names::GVTimer, state.settings.GVTimeout, connected);
    c.setText(names::ConnectInfoLabel,
              connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    c.setFontColour(names::ConnectInfoLabel, connected ? Green : Black);
    c.setStatusText(connected ? QString::fromLatin1(state.standText) : QString());
}

void SendCommand(Program &program, QByteArrayView frame) {
    // The order matters: a refusal or failed write throws before the frame is logged as sent or
    // can give a run its parameters.
    refuseWhileReplaying(program.state.link);
    program.port.write(frame.toByteArray());
    if (program.state.settings.LogSentFrames) WriteLogLine(program.state, "Sent: " + frame.toByteArray());
    // A start command, from its button or typed on the Debug tab, gives the next run its parameters.
    UnitStartSent(program.state, frame);
}

void PollTick(Program &program) {
    const ProgramState &s = program.state;
    // Never during a replay either: a replay runs only with the port closed.
    if (s.link.PortOpen && s.link.StandConnected && !s.tests.KhxRunning()) SendCommand(program, "!GV;#");
}

void OpenLog(Program &program) {
    ProgramState &state = program.state;
    // Without a log base path of its own the log goes under basePath. A failed open is reported
    // and the program carries on.
    if (!state.log.open(state.logBasePath.isEmpty() ? state.basePath : state.logBasePath))
        program.prompts.error(QStringLiteral("Error"), QStringLiteral("Error initializing log file!"));
}

void WriteLogLine(ProgramState &state, const QByteArray &text) {
    if (state.logsTraffic()) state.log.writeLine(text);
}

} // namespace korvane
