/*
 * Takes each test from a sent start through its run to its end, keeping the buttons, the watch
 * timer and the unit's run in step with RunningTests. A start reply or a first point turns a
 * waiting start into a run. Every end of a run, whether by reply, stop button, disconnect or
 * silence, passes through EndTest, while starts that never became runs leave through dropStart.
 * Handlers look at the test's phase first, because replies can arrive late, twice or not at all.
 */
#include "operations/autotest/TestRuns.h"
#include "core/ControlNames.h"

#include "operations/unit/UnitUnderTest.h"

namespace korvane {

namespace {

using Phase = RunningTests::Phase;

// Stopped leaves the switch and shares the final return, which also covers a value outside the
// enumeration.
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
void updateWatch(ProgramState &s, Controls &c) {
    // Callers change s.tests first; called earlier, this would compare and apply the old state.
    if (s.tests.watchChanged()) c.setTimer(names::TestWatchTimer, TestWatchIntervalMs, s.tests.anyActive());
}

void enterRunning(ProgramState &s, Controls &c, TestKind test) {
    showRunning(c, test, true);
    s.tests.beginRun(test);
    updateWatch(s, c);
}

// With `abandoned` set, a late start reply is to be ignored by TestStartReplied. A start dropped
// by timeout or disconnect is not marked that way.
void dropStart(ProgramState &s, Controls &c, TestKind test, bool abandoned = false) {
    showRunning(c, test, false);
    s.tests.dropStart(test, abandoned);
    updateWatch(s, c);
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

void TestStartSent(ProgramState &s, Controls &c, TestKind test) {
    if (!s.tests.startSent(test)) return;
    // Only the start button changes here; the stop button comes on in enterRunning, once there is
    // a run to stop.
    c.setEnabled(QLatin1String(buttonsOf(test).start), false);
    updateWatch(s, c);
}

void TestStartReplied(ProgramState &s, Controls &c, TestKind test) {
    RunningTests &tests = s.tests;
    // This must come before the phase is looked at, or the late reply would start a run that was
    // given up. A repeated reply during a run only counts as a sign of life.
    if (tests.answersAbandonedStart(test)) return;
    if (tests.isRunning(test))
        tests.heardFrom(test);
    else
        enterRunning(s, c, test);
}

void TestPointArrived(ProgramState &s, Controls &c, TestKind test) {
    RunningTests &tests = s.tests;
    if (tests.phase(test) == Phase::Idle) return;
    // The run begins before the point is counted, so the point that revealed it belongs to it.
    if (tests.phase(test) == Phase::Starting) enterRunning(s, c, test);
    tests.countPoint(test);
}

void TestEndReplied(ProgramState &s, Controls &c, TestKind test) {
    const Phase phase = s.tests.phase(test);
    // EndTest ignores a test that is not running, so the run has to begin before it can end.
    // `phase` keeps the earlier value, and the next check lets both Starting and Running through.
    if (phase == Phase::Starting) enterRunning(s, c, test); // its start reply went missing
    if (phase != Phase::Idle) {
        EndTest(s, c, test, TestEnd::Completed);
        return;
    }
    // An end outside a run (after a stop, a start wait given up, a replay, or typed on the Debug
    // tab) still ends the unit's run and shows the buttons and the graphs as an end does.
    showRunning(c, test, false);
    // Called directly, as EndTest would return at once for an idle test.
    UnitRunEnded(s, test, RunState::Ended);
}

void StopTest(ProgramState &s, Controls &c, TestKind test) {
    const RunningTests &tests = s.tests;
    if (!tests.isRunning(test)) return;
    // The text is built before EndTest is entered, so the point count is read while the run still
    // exists.
    EndTest(s, c, test, TestEnd::Stopped, stoppedText(test, tests.points(test)));
}

void AbandonStart(ProgramState &s, Controls &c, TestKind test) {
    if (s.tests.phase(test) != Phase::Starting) return;
    // What the stand still sends of that sweep lands in a stopped run, as after any stop.
    UnitStartAbandoned(s, test);
    dropStart(s, c, test, true);
}

void EndTestsOnDisconnect(ProgramState &s, Controls &c) {
    QStringList messages;
    for (const TestKind test : AllTests) {
        const Phase phase = s.tests.phase(test);
        if (phase == Phase::Starting) {
            dropStart(s, c, test);
        } else if (phase == Phase::Running) {
            // EndTest gets no message here: with two tests running, the second text would replace
            // the first. They are collected and shown once, joined by "; ".
            messages << interruptedByDisconnectText(test, s.tests.points(test));
            EndTest(s, c, test, TestEnd::Interrupted);
        }
    }
    if (!messages.isEmpty()) c.setStatusText(messages.join(QStringLiteral("; ")));
}

void TestWatchTick(ProgramState &s, Controls &c) {
    const RunningTests &tests = s.tests;
    // Zero or less turns off the limit for quiet runs, while unanswered starts still time out. A
    // value of 30 ends a run at the first tick after 30000 ms of silence; the product is taken in
    // 64 bits so that a large setting cannot overflow int.
    const int idleSeconds = s.settings.TestIdleTimeout;
    for (const TestKind test : AllTests) {
        const Phase phase = tests.phase(test);
        const int64_t quiet = tests.quietMs(test);
        if (phase == Phase::Starting && quiet >= StartAnswerMs) {
            c.setStatusText(notStartedText(test));
            dropStart(s, c, test);
        } else if (phase == Phase::Running && idleSeconds > 0 && quiet >= int64_t(idleSeconds) * 1000) {
            EndTest(s, c, test, TestEnd::Interrupted,
                    interruptedQuietText(test, idleSeconds, tests.points(test)));
        }
    }
}

void EndTest(ProgramState &s, Controls &c, TestKind test, TestEnd reason, const QString &message) {
    // A second end for the same run stops here, so the unit's run and the signal are not repeated.
    if (!s.tests.isRunning(test)) return;
    // The run ends before updateWatch asks whether anything is still active; otherwise the timer
    // would stay on after the last run.
    const TestEnded end = s.tests.endRun(test, reason);
    showRunning(c, test, false);
    updateWatch(s, c);
    if (!message.isEmpty()) c.setStatusText(message);
    UnitRunEnded(s, test, unitRunState(reason));
    // Sent last, so directly connected slots find the buttons, the status text and the unit's run
    // already updated.
    emit s.tests.ended(end);
}

} // namespace korvane
