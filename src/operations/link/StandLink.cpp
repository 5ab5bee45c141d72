#include "operations/link/StandLink.h"

#include "core/ControlNames.h"

#include <QDateTime>

namespace korvane {

void refuseWhileReplaying(const Program &program) {
    if (program.state.link.Replaying)
        throw Failure(QStringLiteral("Nothing is sent to the stand while a traffic log is replayed."));
}

void ShowConnection(Program &program) {
    const bool connected = program.state.link.StandConnected;
    Controls &c = program.controls;
    c.setEnabled(names::bDisconnect, connected);
    c.setEnabled(names::bConnect, !connected);
    c.setTimer(names::GVTimer, program.state.settings.GVTimeout, connected);
    c.setText(names::ConnectInfoLabel,
              connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    c.setFontColour(names::ConnectInfoLabel, connected ? Green : Black);
    c.setStatusText(connected ? QString::fromLatin1(program.state.standText) : QString());
}

void SendCommand(Program &program, QByteArrayView frame) {
    refuseWhileReplaying(program);
    program.port.write(frame.toByteArray());
    if (program.state.settings.LogSentFrames) WriteLogLine(program.state, "Sent: " + frame.toByteArray());
    NoteStartSent(program, frame);
}

void NoteStartSent(Program &program, QByteArrayView frame) {
    // A start command, from its button or typed on the Debug tab, gives the next run its parameters.
    if (const auto start = parseStartCommand(frame))
        program.state.unit.startSent(start->first, start->second, UnitClockMs(program.state));
}

void PollTick(Program &program) {
    const ProgramState &s = program.state;
    // Never during a replay either: a replay runs only with the port closed.
    if (s.link.PortOpen && s.link.StandConnected && !s.tests.KhxRunning()) SendCommand(program, "!GV;#");
}

int64_t UnitClockMs(const ProgramState &state) {
    if (state.link.Replaying && state.link.ReplayTimeMs > 0) return state.link.ReplayTimeMs;
    return QDateTime::currentMSecsSinceEpoch();
}

void OpenLog(Program &program) {
    ProgramState &state = program.state;
    if (!state.log.open(state.logBasePath.isEmpty() ? state.basePath : state.logBasePath))
        program.prompts.error(QStringLiteral("Error"), QStringLiteral("Error initializing log file!"));
}

void WriteLogLine(ProgramState &state, const QByteArray &text) {
    // This run's log records the stand; a replayed log is already on disk.
    if (state.settings.WriteLog && !state.link.Replaying) state.log.writeLine(text);
}

void LogUnitBegins(ProgramState &state, const UnitBegins &entry) {
    if (state.settings.LogUnitEntries) WriteLogLine(state, unitBeginsEntry(entry));
}

void LogUnitRecorded(ProgramState &state, const UnitRecorded &entry) {
    if (state.settings.LogUnitEntries) WriteLogLine(state, unitRecordedEntry(entry));
}

} // namespace korvane
