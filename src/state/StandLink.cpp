#include "state/StandLink.h"

#include "autotest/TestRuns.h"
#include "link/FrameAssembler.h"
#include "link/ReplyDispatcher.h"
#include "state/ControlNames.h"
#include "state/WindowStandView.h"

#include <QDateTime>
#include <QObject>
#include <QScopeGuard>

#include <optional>

namespace korvane {

namespace {

// A replayed log plays the stand; an answer would reach a real one that never asked.
void refuseWhileReplaying(const Program &program) {
    if (program.state.link.Replaying)
        throw Failure(QStringLiteral("Nothing is sent to the stand while a traffic log is replayed."));
}

} // namespace

void Connect(Program &program) {
    refuseWhileReplaying(program);
    const Settings &s = program.state.settings;
    program.port.setDevice(serialDeviceName(s.Port, s.Device));
    program.port.setSpeed(s.Speed);
    program.port.open();
    program.state.link.PortOpen = true;
    SendCommand(program, "!!!;#");
}

void Disconnect(Program &program) {
    program.port.close();
    program.state.link.StandConnected = false;
    ShowConnection(program);
    program.state.link.PortOpen = false;
    // A run whose end reply can no longer arrive would hold the poll off for good.
    EndTestsOnDisconnect(program);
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
    // A start command, from its button or typed on the Debug tab, gives the next run its parameters.
    if (const auto start = parseStartCommand(frame))
        program.state.unit.startSent(start->first, start->second, QDateTime::currentMSecsSinceEpoch());
}

void PollTick(Program &program) {
    const ProgramState &s = program.state;
    if (s.link.PortOpen && s.link.StandConnected && !s.tests.KhxRunning() && !s.link.Replaying)
        SendCommand(program, "!GV;#");
}

namespace {

// Every failed frame is logged; the first of a chunk is shown in a box after the chunk, unless a
// box is already open, in which case the status bar counts it.
void frameFailed(Program &program, QByteArrayView frame, const QString &text,
                 std::optional<QString> &boxText) {
    QByteArray line = "Not executed: ";
    line += frame;
    line += " (" + text.toLatin1() + ")";
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    LinkState &link = program.state.link;
    if (!link.FailureBoxOpen && !boxText) {
        boxText = text;
        link.FailuresNotShown = 0;
        program.controls.setText(names::statusPanel(2), QString());
        return;
    }
    ++link.FailuresNotShown;
    program.controls.setText(names::statusPanel(2),
                             QStringLiteral("More errors: %1").arg(link.FailuresNotShown));
}

} // namespace

void ReceiveText(Program &program, QByteArrayView chunk) {
    QByteArray line = "Received: ";
    line += chunk;
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    std::optional<QString> boxText;
    WindowStandView view(program);
    FrameAssembler(program.state.link.RxPending).feed(chunk, [&](QByteArrayView frame) {
        // A bad frame ends alone: the frames after it may hold points and end replies.
        try {
            ReplyDispatcher(view, frame);
        } catch (const Failure &failure) {
            frameFailed(program, frame, failure.text(), boxText);
        }
    });
    if (!boxText) return;
    // The box is modal: a stand repeating the bad frame must not stack one box on another.
    LinkState &link = program.state.link;
    link.FailureBoxOpen = true;
    const auto closed = qScopeGuard([&link] { link.FailureBoxOpen = false; });
    program.prompts.failure(*boxText);
}

void BindPort(Program &program) {
    QObject::connect(&program.port, &Port::dataArrived, &program.port, [&program] {
        // Left in the port during a replay: the stand's text must not cut into the log's frames.
        if (program.state.link.Replaying) return;
        RunHandler(program, [&] { ReceiveText(program, program.port.readAll()); });
    });
    QObject::connect(&program.port, &Port::errorOccurred, &program.port,
                     [&program](const QString &) { RunHandler(program, [&] { Disconnect(program); }); });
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

} // namespace korvane
