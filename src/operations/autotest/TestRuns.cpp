#include "operations/autotest/TestRuns.h"
#include "core/ControlNames.h"

#include "operations/graphs/RepaintGraphs.h"

#include <QDateTime>

namespace korvane {

// The record's fields are changed here only, so every run ends through EndTest.
struct TestRunAccess {
    static RunningTests::Run &run(Program &p, TestKind test) { return p.state.tests.of(test); }
    static bool &watching(Program &p) { return p.state.tests.watching_; }
    static bool anyActive(const RunningTests &tests) {
        for (const auto &run : tests.runs_)
            if (run.phase != RunningTests::Phase::Idle) return true;
        return false;
    }
};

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
    const bool active = TestRunAccess::anyActive(p.state.tests);
    bool &watching = TestRunAccess::watching(p);
    if (active == watching) return;
    watching = active;
    p.controls.setTimer(names::TestWatchTimer, TestWatchIntervalMs, active);
}

void enterRunning(Program &p, TestKind test) {
    RunningTests::Run &run = TestRunAccess::run(p, test);
    run.phase = Phase::Running;
    run.points = 0;
    run.since = p.state.tests.now();
    showRunning(p.controls, test, true);
    updateWatch(p);
    emit p.state.tests.started(test);
}

void repaint(Program &p, TestKind test) {
    if (test == TestKind::Pfc) {
        PaintPfcGraph(p);
        PaintFanTempGraph(p);
    } else {
        RepaintGraphs(p, false);
    }
}

void dropStart(Program &p, TestKind test) {
    TestRunAccess::run(p, test).phase = Phase::Idle;
    showRunning(p.controls, test, false);
    updateWatch(p);
    emit p.state.tests.notStarted(test);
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
    RunningTests::Run &run = TestRunAccess::run(p, test);
    if (run.phase == Phase::Running) return;
    run.phase = Phase::Starting;
    run.since = p.state.tests.now();
    p.controls.setEnabled(QLatin1String(buttonsOf(test).start), false);
    updateWatch(p);
}

void TestStartReplied(Program &p, TestKind test) {
    RunningTests::Run &run = TestRunAccess::run(p, test);
    if (run.phase == Phase::Running) {
        run.since = p.state.tests.now();
        return;
    }
    enterRunning(p, test);
}

void TestPointArrived(Program &p, TestKind test) {
    RunningTests::Run &run = TestRunAccess::run(p, test);
    if (run.phase == Phase::Idle) return;
    if (run.phase == Phase::Starting) enterRunning(p, test);
    ++run.points;
    run.since = p.state.tests.now();
    emit p.state.tests.pointArrived(test, run.points);
}

void TestEndReplied(Program &p, TestKind test) {
    const Phase phase = TestRunAccess::run(p, test).phase;
    if (phase == Phase::Starting) enterRunning(p, test); // its start reply went missing
    if (phase != Phase::Idle) {
        EndTest(p, test, TestEnd::Completed);
        return;
    }
    // An end outside a run (after a stop, a start wait given up, a replay, or typed on the Debug
    // tab) still ends the unit's run and shows the buttons and the graphs as an end does.
    p.state.unit.testEnded(test, RunState::Ended, QDateTime::currentMSecsSinceEpoch());
    showRunning(p.controls, test, false);
    repaint(p, test);
}

void StopTest(Program &p, TestKind test) {
    const RunningTests::Run &run = TestRunAccess::run(p, test);
    if (run.phase != Phase::Running) return;
    EndTest(p, test, TestEnd::Stopped, stoppedText(test, run.points));
}

void EndTestsOnDisconnect(Program &p) {
    QStringList messages;
    for (const TestKind test : AllTests) {
        const RunningTests::Run &run = TestRunAccess::run(p, test);
        if (run.phase == Phase::Starting) {
            dropStart(p, test);
        } else if (run.phase == Phase::Running) {
            messages << interruptedByDisconnectText(test, run.points);
            EndTest(p, test, TestEnd::Interrupted);
        }
    }
    if (!messages.isEmpty()) p.controls.setStatusText(messages.join(QStringLiteral("; ")));
}

void TestWatchTick(Program &p) {
    const int64_t now = p.state.tests.now();
    const int idleSeconds = p.state.settings.TestIdleTimeout;
    for (const TestKind test : AllTests) {
        const RunningTests::Run &run = TestRunAccess::run(p, test);
        if (run.phase == Phase::Starting && now - run.since >= StartAnswerMs) {
            p.controls.setStatusText(notStartedText(test));
            dropStart(p, test);
        } else if (run.phase == Phase::Running && idleSeconds > 0 &&
                   now - run.since >= int64_t(idleSeconds) * 1000) {
            EndTest(p, test, TestEnd::Interrupted, interruptedQuietText(test, idleSeconds, run.points));
        }
    }
}

void EndTest(Program &p, TestKind test, TestEnd reason, const QString &message) {
    RunningTests::Run &run = TestRunAccess::run(p, test);
    if (run.phase != Phase::Running) return;
    run.phase = Phase::Idle;
    showRunning(p.controls, test, false);
    updateWatch(p);
    if (!message.isEmpty()) p.controls.setStatusText(message);
    p.state.unit.testEnded(test, unitRunState(reason), QDateTime::currentMSecsSinceEpoch());
    emit p.state.tests.ended(TestEnded{test, reason, run.points});
    repaint(p, test);
}

} // namespace korvane
