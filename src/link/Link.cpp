/*
 * Opens and closes the serial port, writes commands to it, and turns arriving bytes into whole
 * frames for the reply dispatcher. BindPort ties the port's signals in: data runs through
 * ReceiveText and FrameAssembler, and a port error ends in Disconnect. The flags in
 * program.state.link are shared, and PollTick sends only while the port is open and the stand
 * counts as connected.
 */
#include "link/Link.h"

#include "link/FrameAssembler.h"
#include "link/ReplyDispatcher.h"

#include <QObject>

namespace korvane {

void Connect(Program &program) {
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
    Controls &c = program.controls;
    c.setEnabled(QStringLiteral("bDisconnect"), false);
    c.setEnabled(QStringLiteral("bConnect"), true);
    c.setTimer(QStringLiteral("GVTimer"), program.state.settings.GVTimeout, false);
    c.setText(QStringLiteral("ConnectInfoLabel"), QStringLiteral("Disconnected"));
    c.setFontColour(QStringLiteral("ConnectInfoLabel"), Black);
    c.setStatusText(QString());
    program.state.link.PortOpen = false;
}

void SendCommand(Program &program, QByteArrayView frame) {
    program.port.write(frame.toByteArray());
}

void PollTick(Program &program) {
    const ProgramState &s = program.state;
    if (s.link.PortOpen && s.link.StandConnected && !s.store.KhxRunning) SendCommand(program, "!GV;#");
}

void ReceiveText(Program &program, QByteArrayView chunk) {
    // The chunk is logged as it arrived, before a frame is handled, so a frame split over two
    // chunks shows up as two entries.
    QByteArray line = "Received: ";
    line += chunk;
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    // The assembler works on RxPending in the link state, so the start of a frame cut off by this
    // chunk is still there when the next one comes.
    FrameAssembler(program.state.link.RxPending).feed(chunk, [&](QByteArrayView frame) {
        ReplyDispatcher(program, frame);
    });
}

void BindPort(Program &program) {
    // The port is also the context object, so the connection ends when the port is destroyed.
    QObject::connect(&program.port, &Port::dataArrived, &program.port, [&program] {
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
    if (state.settings.WriteLog) state.log.writeLine(text);
}

} // namespace korvane
