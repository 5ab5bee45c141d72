#include "operations/connection/Connection.h"

#include "operations/autotest/TestRuns.h"
#include "operations/link/StandLink.h"
#include "operations/receive/ReceiveText.h"

#include <QObject>

namespace korvane {

void Connect(Program &program) {
    refuseWhileReplaying(program.state.link);
    const Settings &s = program.state.settings;
    program.port.setDevice(serialDeviceName(s.Port, s.Device));
    program.port.setSpeed(s.Speed);
    program.port.open();
    program.state.link.PortOpen = true;
    // What the stand now reports is tested here, whatever a replay left.
    program.state.replayedLog.clear();
    program.state.replayedStand.clear();
    SendCommand(program, "!!!;#");
}

void Disconnect(Program &program) {
    program.port.close();
    program.state.link.StandConnected = false;
    ShowConnection(program.state, program.controls);
    program.state.link.PortOpen = false;
    // A run whose end reply can no longer arrive would hold the poll off for good.
    EndTestsOnDisconnect(program.state, program.controls);
}

void BindPort(Program &program) {
    QObject::connect(&program.port, &Port::dataArrived, &program.port, [&program] {
        try {
            ReceiveText(program, program.port.readAll(), FailureBox::AfterHandler);
        } catch (const Failure &failure) {
            // Handled inside the slot, because Qt does not support exceptions passing through its
            // signal delivery.
            ShowFailureAfterHandler(program, failure.text());
        }
    });
    QObject::connect(&program.port, &Port::errorOccurred, &program.port,
                     [&program](const QString &) { RunHandler(program, [&] { Disconnect(program); }); });
}

} // namespace korvane
