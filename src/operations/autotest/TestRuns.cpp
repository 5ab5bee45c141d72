#include "operations/autotest/TestRuns.h"
#include "core/ControlNames.h"

#include "operations/graphs/RepaintGraphs.h"
#include "operations/link/StandLink.h"

#include <QDateTime>

namespace korvane {

namespace {

using Phase = RunningTests::Phase;

RunState unitRunState(TestEnd reason) {
    switch (reason) {
    case TestEnd::Completed:
        return RunState::Ended;
    case TestEnd::Interrupted:
        return RunState::Interrupted;
    case TestEnd::Stopped:
        break;
    }
    return RunState::Stopped;
}

struct Buttons {
    QLatin1StringView start;
    QLatin1StringView stop;
};

Buttons buttonsOf(TestKind test) {
    switch (test) {
    case TestKind::Khx:
        return {names::bATStart, names::bATStop};
    case TestKind::Pfc:
        return {names::bStartPFC, names::bStopPFC};
    case TestKind::Noise:
        return {names::bStartNoise, names::bStopNoise};
    case TestKind::Stb:
        return {names::bSTStart, names::bSTStop};
    }
    return {};
}

void showRunning(Controls &c, TestKind test, bool running) {
    const Buttons b = buttonsOf(test);
    c.setEnabled(b.start, !running);
    c.setEnabled(b.stop, running);
}

// The watch timer runs only while something waits for the stand, and is switched only when
// that changes: point bursts must not restart a timer per frame.
void updateWatch(Program &p) {
    if (p.state.tests.watchChanged())
        p.controls.setTimer(names::TestWatchTimer, TestWatchIntervalMs, p.state.tests.anyActive());
}

void enterRunning(Program &p, TestKind test) {
    showRunning(p.controls, test, true);
    p.state.tests.beginRun(test);
    updateWatch(p);
}

void repaint(Program &p, TestKind test) {
    if (test == TestKind::Pfc) {
        PaintPfcGraph(p);
        PaintFanTempGraph(p);
    } else {
        RepaintGraphs(p, false);
    }
}

void dropStart(Program &p, TestKind test, bool abandoned = false) {
    showRunning(p.controls, test, false);
    p.state.tests.dropStart(test, abandoned);
    updateWatch(p);
}

QString pointsText(int points) {
    return points == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(points);
}

} // namespace

QString notStartedText(TestKind test) {
    return QStringLiteral("The stand did not start ") + testName(test);
}

QString interruptedByDisconnectText(TestKind test, int points) {
    return QStringLiteral("%1 test interrupted by Disconnect after %2")
        .arg(testName(test), pointsText(points));
}

QString interruptedQuietText(TestKind test, int seconds, int points) {
    return QStringLiteral("%1 test interrupted: nothing from the stand for %2 s, %3 arrived")
        .arg(testName(test))
        .arg(seconds)
        .arg(pointsText(points));
}

QString stoppedText(TestKind test, int points) {
    // Short enough for the status panel with any point count.
    return QStringLiteral(
               "%1 test stopped after %2; the stand sweeps on and its later points are still stored")
        .arg(testName(test), pointsText(points));
}

void TestStartSent(Program &p, TestKind test) {
    if (!p.state.tests.startSent(test)) return;
    p.controls.setEnabled(QLatin1String(buttonsOf(test).start), false);
    updateWatch(p);
}

void TestStartReplied(Program &p, TestKind test) {
    RunningTests &tests = p.state.tests;
    if (tests.answersAbandonedStart(test)) return;
    if (tests.isRunning(test))
        tests.heardFrom(test);
    else
        enterRunning(p, test);
}

void TestPointArrived(Program &p, TestKind test) {
    RunningTests &tests = p.state.tests;
    if (tests.phase(test) == Phase::Idle) return;
    if (tests.phase(test) == Phase::Starting) enterRunning(p, test);
    tests.countPoint(test);
}

void TestEndReplied(Program &p, TestKind test) {
    const Phase phase = p.state.tests.phase(test);
    if (phase == Phase::Starting) enterRunning(p, test); // its start reply went missing
    if (phase != Phase::Idle) {
        EndTest(p, test, TestEnd::Completed);
        return;
    }
    // An end outside a run (after a stop, a start wait given up, a replay, or typed on the Debug
    // tab) still ends the unit's run and shows the buttons and the graphs as an end does.
    p.state.unit.testEnded(test, RunState::Ended, UnitClockMs(p.state));
    showRunning(p.controls, test, false);
    repaint(p, test);
}

void StopTest(Program &p, TestKind test) {
    const RunningTests &tests = p.state.tests;
    if (!tests.isRunning(test)) return;
    EndTest(p, test, TestEnd::Stopped, stoppedText(test, tests.points(test)));
}

void AbandonStart(Program &p, TestKind test) {
    if (p.state.tests.phase(test) != Phase::Starting) return;
    // What the stand still sends of that sweep lands in a stopped run, as after any stop.
    p.state.unit.startAbandoned(test, UnitClockMs(p.state));
    dropStart(p, test, true);
}

void EndTestsOnDisconnect(Program &p) {
    QStringList messages;
    for (const TestKind test : AllTests) {
        const Phase phase = p.state.tests.phase(test);
        if (phase == Phase::Starting) {
            dropStart(p, test);
        } else if (phase == Phase::Running) {
            messages << interruptedByDisconnectText(test, p.state.tests.points(test));
            EndTest(p, test, TestEnd::Interrupted);
        }
    }
    if (!messages.isEmpty()) p.controls.setStatusText(messages.join(QStringLiteral("; ")));
}

void TestWatchTick(Program &p) {
    const RunningTests &tests = p.state.tests;
    const int idleSeconds = p.state.settings.TestIdleTimeout;
    for (const TestKind test : AllTests) {
        const Phase phase = tests.phase(test);
        const int64_t quiet = tests.quietMs(test);
        if (phase == Phase::Starting && quiet >= StartAnswerMs) {
            p.controls.setStatusText(notStartedText(test));
            dropStart(p, test);
        } else if (phase == Phase::Running && idleSeconds > 0 && quiet >= int64_t(idleSeconds) * 1000) {
            EndTest(p, test, TestEnd::Interrupted,
                    interruptedQuietText(test, idleSeconds, tests.points(test)));
        }
    }
}

void EndTest(Program &p, TestKind test, TestEnd reason, const QString &message) {
    if (!p.state.tests.isRunning(test)) return;
    const TestEnded end = p.state.tests.endRun(test, reason);
    showRunning(p.controls, test, false);
    updateWatch(p);
    if (!message.isEmpty()) p.controls.setStatusText(message);
    p.state.unit.testEnded(test, unitRunState(reason), UnitClockMs(p.state));
    emit p.state.tests.ended(end);
    repaint(p, test);
}

} // namespace korvane
