#include "operations/sequence/TestUnit.h"

#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/autotest/TestStarts.h"
#include "operations/measure/PsuPower.h"
#include "operations/plans/PlanSelection.h"
#include "operations/report/ReportActions.h"
#include "operations/unit/UnitRecording.h"
#include "operations/unit/UnitUnderTest.h"
#include "unit/UnitChecks.h"

#include <QDateTime>

namespace korvane {

namespace {

using Kind = SequenceStep::Kind;

constexpr int SequenceTickMs = 500;

// What an operator could press to pull the stand away from the sequence. A test's stop button
// comes on with its run as ever: a stop ends the sequence like any test cut short.
constexpr QLatin1StringView HeldButtons[] = {names::bATStart, names::bStartPFC,    names::bStartNoise,
                                             names::bSTStart, names::bPSUON,       names::bPSUOFF,
                                             names::bKHXLoad, names::bRandomGraph, names::bClearGraphs,
                                             names::bNewUnit, names::bRecordUnit,  names::bTestUnit};

UnitSequence &sequenceOf(Program &p) {
    return p.state.sequence;
}

int64_t now(const Program &p) {
    return p.state.tests.now();
}

void holdButtons(Program &p, bool held) {
    for (const QLatin1StringView name : HeldButtons)
        p.controls.setEnabled(name, !held);
    p.controls.setEnabled(names::bAbortUnit, held);
    p.controls.setTimer(names::SequenceTimer, SequenceTickMs, held);
}

// Asks the stand to switch off; a line that is gone already has nothing left to switch.
void switchOff(Program &p) {
    try {
        TurnOffClicked(p);
    } catch (const Failure &) {
    }
}

// Returns whether the unit is to be recorded now.
bool finish(Program &p, const QString &text, bool record) {
    UnitSequence &s = sequenceOf(p);
    s.end();
    holdButtons(p, false);
    p.controls.setText(names::TestUnitProgress, text);
    p.controls.setStatusText(text);
    // An aborted unit is recorded only when the operator asks for it.
    const bool recordNow = record && !p.state.unit.aborted();
    emit s.finished(recordNow);
    return recordNow;
}

// Ends the sequence before its last step; the PSU is not left on.
void giveUp(Program &p, const QString &reason, bool switchPsuOff = true) {
    if (!sequenceOf(p).active()) return;
    finish(p, QStringLiteral("Test Unit ended: ") + reason, false);
    if (switchPsuOff) switchOff(p);
}

void completed(Program &p) {
    const QString verdict = currentUnitReport(p.state).verdictText();
    const QString serial = unitIdentityOf(p.state).serial;
    sequenceOf(p).completed(now(p));
    if (finish(p, QStringLiteral("Unit %1: %2").arg(serial, verdict), p.state.settings.sequence.AutoRecord))
        // A record the database refuses is said in the error box; the unit stays for Record Unit.
        RunHandler(p, [&] { p.controls.setStatusText(RecordUnit(p)); });
    // The next unit is scanned into an empty box; this one keeps its serial number.
    EmptySerialForNextUnit(p.state, p.controls);
}

void runStep(Program &p) {
    const SequenceStep step = *sequenceOf(p).current();
    try {
        switch (step.kind) {
        case Kind::SwitchOn:
            TurnOnClicked(p);
            break;
        case Kind::Test:
            StartTest(p, step.test);
            if (p.state.tests.phase(step.test) == RunningTests::Phase::Idle) {
                giveUp(p, QStringLiteral("the %1 test could not be started").arg(testName(step.test)));
                return;
            }
            break;
        case Kind::SwitchOff:
            TurnOffClicked(p);
            break;
        }
    } catch (const Failure &failure) {
        giveUp(p, failure.text(), false);
        throw;
    }
    // A start button comes back on when its test ends; the sequence keeps it off.
    if (sequenceOf(p).active()) holdButtons(p, true);
    ShowSequenceProgress(p.state, p.controls);
}

void nextStep(Program &p) {
    if (sequenceOf(p).advance(now(p)))
        runStep(p);
    else
        completed(p);
}

bool atTest(Program &p, TestKind test) {
    const SequenceStep *step = sequenceOf(p).current();
    return step && step->kind == Kind::Test && step->test == test;
}

} // namespace

std::optional<SequenceProgress> sequenceProgressOf(const ProgramState &state, int64_t wallMs) {
    const UnitSequence &s = state.sequence;
    const SequenceStep *step = s.current();
    if (!step) return std::nullopt;
    SequenceProgress p{s.stepNumber(),
                       s.stepCount(),
                       stepName(*step),
                       std::nullopt,
                       s.elapsedMs(state.tests.now()),
                       expectedDurationMs(s.lastUnitsMs())};
    if (step->kind == Kind::Test)
        if (const auto &run = state.unit.run(step->test); run && run->running())
            p.run = runProgress(*run, wallMs);
    return p;
}

void ShowSequenceProgress(const ProgramState &state, Controls &controls) {
    if (const auto progress = sequenceProgressOf(state, QDateTime::currentMSecsSinceEpoch()))
        controls.setText(names::TestUnitProgress, sequenceProgressText(*progress));
}

QString switchUnansweredText(bool on) {
    return QStringLiteral("the stand did not report PWR_OK %1 within %2 s")
        .arg(on ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(SwitchAnswerMs / 1000);
}

void TestUnitClicked(Program &p) {
    UnitSequence &s = sequenceOf(p);
    if (s.active()) return;
    const QString serial = p.controls.text(names::ReportSN).trimmed();
    if (serial.isEmpty()) {
        p.controls.setStatusText(QStringLiteral("Scan or type the unit's serial number first"));
        return;
    }
    // A model's code selects its plan; the unit's own serial number comes with the next scan.
    if (PlanCodeScanned(p.state, p.controls, serial)) return;
    if (!p.state.link.StandConnected) {
        p.controls.setStatusText(QStringLiteral("Connect to the stand first"));
        return;
    }
    if (p.state.tests.anyActive()) {
        p.controls.setStatusText(QStringLiteral("A test is running: wait for its end first"));
        return;
    }
    TakeNextUnitPlan(p.state, p.controls);
    // A new unit: nothing of the last one's runs or switching may judge this one.
    BeginUnit(p.state, p.controls, serial);
    s.begin(sequenceSteps(p.state.settings.sequence), now(p));
    runStep(p);
}

void AbortUnitClicked(Program &p) {
    UnitSequence &s = sequenceOf(p);
    const SequenceStep *step = s.current();
    if (!step) return;
    const SequenceStep at = *step;
    // The stop's end is the abort's, not a test cut short.
    s.end();
    if (at.kind == Kind::Test) {
        StopTest(p.state, p.controls, at.test);
        AbandonStart(p.state, p.controls, at.test);
    }
    switchOff(p);
    UnitAbortedAt(p.state.unit, stepName(at));
    finish(p, currentUnitReport(p.state).verdictLine(), false);
}

void SequencePowerGood(Program &p, bool on) {
    const SequenceStep *step = sequenceOf(p).current();
    if (!step || step->kind != (on ? Kind::SwitchOn : Kind::SwitchOff)) return;
    nextStep(p);
}

void SequenceTestEnded(Program &p, const TestEnded &end) {
    if (!atTest(p, end.test)) return;
    if (end.reason != TestEnd::Completed) {
        giveUp(p, QStringLiteral("the %1 test was cut short after %2 points")
                      .arg(testName(end.test))
                      .arg(end.points));
        return;
    }
    if (p.state.settings.sequence.StopOnFail && currentUnitReport(p.state).verdict == UnitVerdict::Fail) {
        sequenceOf(p).skipToSwitchOff(now(p));
        runStep(p);
        return;
    }
    nextStep(p);
}

void SequenceTestNotStarted(Program &p, TestKind test) {
    if (atTest(p, test)) giveUp(p, notStartedText(test));
}

void SequenceTick(Program &p) {
    UnitSequence &s = sequenceOf(p);
    const SequenceStep *step = s.current();
    if (!step) return;
    if (s.switchOverdue(now(p))) {
        const bool on = step->kind == Kind::SwitchOn;
        // Asking again to switch off a stand that did not answer switching off gains nothing.
        giveUp(p, switchUnansweredText(on), on);
        return;
    }
    ShowSequenceProgress(p.state, p.controls);
}

void BindSequence(Program &p) {
    QObject::connect(&p.state.tests, &RunningTests::ended, &p.state.sequence,
                     [&p](const TestEnded &end) { RunHandler(p, [&] { SequenceTestEnded(p, end); }); });
    QObject::connect(&p.state.tests, &RunningTests::notStarted, &p.state.sequence,
                     [&p](TestKind test) { RunHandler(p, [&] { SequenceTestNotStarted(p, test); }); });
    // The line follows the run as its points arrive, not only on the sequence's tick.
    QObject::connect(&p.state.tests, &RunningTests::started, &p.state.sequence,
                     [&p] { ShowSequenceProgress(p.state, p.controls); });
    QObject::connect(&p.state.tests, &RunningTests::pointArrived, &p.state.sequence,
                     [&p] { ShowSequenceProgress(p.state, p.controls); });
}

} // namespace korvane
