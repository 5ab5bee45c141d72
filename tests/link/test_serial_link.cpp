/*
 * Checks the life of the link to the stand: opening the port, greeting, polling, losing the device
 * and disconnecting. An open port is not yet a connection; that begins when the stand's greeting
 * reply arrives, and the poll needs both. The first tests use a recording port whose written bytes
 * and failures can be set or read directly. The later ones run the real serial layer on a
 * pseudo-terminal, where data arrives only while the event loop runs.
 */
#include "core/ControlNames.h"
#include "operations/connection/Connection.h"
#include "operations/link/StandLink.h"
#include "operations/receive/ReceiveText.h"
#include "support/ProgramFixture.h"
#include "support/Pty.h"
#include "support/StandSimProcess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ProgramFixture;

namespace {

// The status bar is emptied, or tells of the test runs the disconnection ended.
void expectDisconnectedView(const korvane::test::RecordingControls &c, const QString &status = {}) {
    EXPECT_EQ(c.text(names::ConnectInfoLabel), "Disconnected");
    EXPECT_EQ(c.fontColours[names::ConnectInfoLabel], Black);
    EXPECT_TRUE(c.enabled[names::bConnect]);
    // Reading a missing key gives false, so this also passes if the button was never touched. The
    // check of the connect button above it does need a real change.
    EXPECT_FALSE(c.enabled[names::bDisconnect]);
    EXPECT_FALSE(c.timers[names::GVTimer].enabled);
    EXPECT_EQ(c.statusText, status);
}

// Binding the port lets the tests feed bytes to it and have them handled as arriving data.
struct Link : ProgramFixture {
    Link() { BindPort(program); }
};

TEST(SerialLink, ConnectOpensTheConfiguredDeviceAndGreets) {
    Link l;
    // Ports are numbered from 1 in the settings and the devices from 0, so 3 opens ttyS2.
    l.state->settings.Port = 3;
    l.state->settings.Speed = 250000;
    l.run([&] { Connect(l.program); });
    EXPECT_EQ(l.port.device, "/dev/ttyS2");
    EXPECT_EQ(l.port.speed, 250000);
    EXPECT_TRUE(l.state->link.PortOpen);
    EXPECT_FALSE(l.state->link.StandConnected);
    EXPECT_EQ(l.port.written, "!!!;#");
    EXPECT_TRUE(l.controls.enabled.isEmpty()); // only the stand's answer changes the view

    // A device path in the settings takes precedence over the port number, which is still 3 here.
    l.state->settings.Device = "/tmp/korvane-stand";
    l.port.close();
    l.run([&] { Connect(l.program); });
    EXPECT_EQ(l.port.device, "/tmp/korvane-stand");
}

TEST(SerialLink, APortThatCannotOpenLeavesTheProgramDisconnectedWithTheSystemText) {
    Link l;
    l.port.failOpenWith = "Permission denied";
    l.run([&] { Connect(l.program); });
    EXPECT_EQ(l.prompts.failures, QStringList{"Permission denied"});
    EXPECT_FALSE(l.state->link.PortOpen);
    // The greeting request is not attempted after a failed open.
    EXPECT_TRUE(l.port.written.isEmpty());
    expectDisconnectedView(l.controls);
}

TEST(SerialLink, WritingOnAClosedPortDisconnectsAndReports) {
    Link l;
    // Set by hand with the port never opened, to give a link that believes it is connected when
    // the write fails.
    l.state->link.StandConnected = true;
    l.run([&] { SendCommand(l.program, "!PN;#"); });
    EXPECT_EQ(l.prompts.failures, QStringList{"Can't perform this operation on a closed port"});
    EXPECT_FALSE(l.state->link.StandConnected);
    expectDisconnectedView(l.controls);
}

// A cross-load run whose end reply can no longer arrive ends with the link, so the poll
// comes back at the next connection.
TEST(SerialLink, DisconnectEndsTheCrossLoadRunAndLeavesReadingsAndPendingText) {
    Link l;
    l.run([&] { Connect(l.program); });
    l.run([&] { ReceiveText(l.program, "!REP;ok;#!AT;#"); });
    ASSERT_TRUE(l.state->tests.KhxRunning());
    // Half a frame and a reading are planted here; the checks after Disconnect require that it
    // leaves both alone.
    l.state->link.RxPending = "!VC;0";
    l.state->readings[0].Voltage = 3.3f;
    Disconnect(l.program);
    EXPECT_FALSE(l.port.isOpen());
    EXPECT_FALSE(l.state->link.PortOpen);
    EXPECT_FALSE(l.state->link.StandConnected);
    EXPECT_FALSE(l.state->tests.KhxRunning());
    EXPECT_EQ(l.state->link.RxPending, "!VC;0");
    EXPECT_FLOAT_EQ(l.state->readings[0].Voltage, 3.3f);
    // The run had received no point reply, hence 0 points in the message.
    expectDisconnectedView(l.controls, "KHX test interrupted by Disconnect after 0 points");
}

// The three conditions the poll looks at, and whether it must send under them.
struct PollCase {
    bool portOpen, connected, khxRunning, sends;
};

void PrintTo(const PollCase &c, std::ostream *os) {
    *os << (c.portOpen ? "open" : "closed") << (c.connected ? " connected" : "")
        << (c.khxRunning ? " cross-load running" : "");
}

class PollTable : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollTable, SendsOnlyWhileConnectedAndNoCrossLoadRuns) {
    const PollCase c = GetParam();
    Link l;
    // The port itself accepts writes in each row, whatever the flag below says. An empty record
    // therefore means that the poll held back, not that a write failed.
    l.port.opened = true;
    if (c.khxRunning) l.run([&] { ReceiveText(l.program, "!AT;#"); });
    // Set after the cross-load reply was handled, so the poll sees exactly the values of the row.
    l.state->link.PortOpen = c.portOpen;
    l.state->link.StandConnected = c.connected;
    l.run([&] { PollTick(l.program); });
    EXPECT_EQ(l.port.written, c.sends ? QByteArray("!GV;#") : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(States, PollTable,
                         ::testing::Values(PollCase{false, false, false, false},
                                           PollCase{true, false, false, false},
                                           PollCase{true, true, false, true},
                                           PollCase{true, true, true, false},
                                           PollCase{false, true, false, false}),
                         korvane::test::RowName());

// The tag is cut in the middle. Each piece is logged as it comes, but the reply is carried out
// only when "#" completes it.
TEST(SerialLink, DataEventsGoThroughTheFrameAssembler) {
    Link l;
    l.port.feed("!RE");
    l.port.feed("P;ok;#");
    EXPECT_EQ(l.controls.debugLines,
              (QStringList{"Received: !RE", "Received: P;ok;#", "Executed: !REP;ok;#"}));
    EXPECT_TRUE(l.state->link.StandConnected);
}

// The real serial layer on a pseudo-terminal, the test playing the stand.
struct PtyLink {
    // Declared first and so destroyed last: the terminal outlives the port that has its other end
    // open.
    korvane::test::Pty pty;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    korvane::test::RecordingControls controls;
    QtSerialPort port;
    korvane::test::ScriptedPrompts prompts;
    // Built from the four objects above it, so it has to stay below them in the declaration order.
    Program program{*state, controls, port, prompts};

    PtyLink() {
        BindPort(program);
        state->settings.Device = pty.slavePath();
    }
    // Runs the event loop in slices of up to 10 ms for at most about 5 seconds. The condition is
    // asked once more at the end, so one met in the last slice still counts.
    bool waitFor(const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

TEST(SerialLinkOnPty, GreetingPollAndDisconnect) {
    PtyLink l;
    RunHandler(l.program, [&] { Connect(l.program); });
    ASSERT_TRUE(l.prompts.failures.isEmpty()) << l.prompts.failures.join("; ").toStdString();
    EXPECT_EQ(l.pty.read(5), "!!!;#");

    l.pty.write("!REP;Stand sim;#");
    ASSERT_TRUE(l.waitFor([&] { return l.state->link.StandConnected; }));
    EXPECT_EQ(l.controls.statusText, "Stand sim");

    RunHandler(l.program, [&] { PollTick(l.program); });
    EXPECT_EQ(l.pty.read(5), "!GV;#");

    // A burst split and joined arbitrarily arrives as frames in order.
    l.pty.write("!ERR;0;#!FAN;12");
    l.pty.write("00;1300;#!MVC;230;1;50;2");
    l.pty.write("07;#");
    // The wait is for the last value of the burst. Frames are handled in order, so once 207 is
    // there the fan reply, whose 1200 was split as 12 and 00, is done too.
    ASSERT_TRUE(l.waitFor([&] { return l.state->acPowerText == "207"; }));
    EXPECT_EQ(l.controls.text(names::FANLabel1), "FAN1 speed, RPM: 1200");

    Disconnect(l.program);
    RunHandler(l.program, [&] { PollTick(l.program); });
    EXPECT_FALSE(l.port.isOpen());
    // Connecting again sends the greeting request first: no poll went out meanwhile.
    RunHandler(l.program, [&] { Connect(l.program); });
    EXPECT_EQ(l.pty.read(5), "!!!;#");
}

TEST(SerialLinkOnPty, AMissingDeviceIsReportedWithTheSystemText) {
    PtyLink l;
    l.state->settings.Device = "/nonexistent/tty";
    RunHandler(l.program, [&] { Connect(l.program); });
    ASSERT_EQ(l.prompts.failures.size(), 1);
    // The wording comes from the system, so only its presence is checked.
    EXPECT_FALSE(l.prompts.failures.first().isEmpty());
    EXPECT_FALSE(l.state->link.PortOpen);
}

TEST(SerialLinkOnPty, AVanishedDeviceDisconnectsWithoutABox) {
    PtyLink l;
    RunHandler(l.program, [&] { Connect(l.program); });
    l.pty.write("!REP;x;#");
    ASSERT_TRUE(l.waitFor([&] { return l.state->link.StandConnected; }));
    l.pty.closeMaster();
    // The loss is noticed through the event loop and not by a write, and it ends the link without
    // a call to Disconnect.
    EXPECT_TRUE(l.waitFor([&] { return !l.state->link.PortOpen; }));
    EXPECT_TRUE(l.prompts.failures.isEmpty());
    expectDisconnectedView(l.controls);
}

// Qt raises no second readyRead for bytes that wait unread, so calling the handler again for
// them would only spin; the next bytes from the line call it anew and it finds all of them.
TEST(SerialLinkOnPty, AHandlerThatLeavesTheBytesIsCalledAgainOnlyForNewOnes) {
    korvane::test::Pty pty;
    QtSerialPort port;
    port.setDevice(pty.slavePath());
    port.setSpeed(115200);
    port.open();
    int calls = 0;
    QByteArray read;
    QObject::connect(&port, &Port::dataArrived, [&] {
        // A spinning adapter is stopped here, so the test shows it instead of hanging.
        if (++calls >= 3) read += port.readAll();
    });
    pty.write("!");
    ASSERT_TRUE(korvane::test::waitUntil([&] { return calls >= 1; }));
    EXPECT_EQ(calls, 1);
    pty.write("R");
    ASSERT_TRUE(korvane::test::waitUntil([&] { return calls >= 2; }));
    EXPECT_EQ(calls, 2);
    pty.write("EP");
    // Waits for the size and not for a third call, because "EP" may arrive in two parts.
    ASSERT_TRUE(korvane::test::waitUntil([&] { return read.size() >= 4; }));
    EXPECT_EQ(read, "!REP");
}

} // namespace
