#pragma once
#include "autotest/RunningTests.h"
#include "program/Controls.h"
#include "program/ProgramState.h"

namespace korvane {

// How often TestWatchTimer looks for starts without an answer and runs gone quiet.
constexpr int TestWatchIntervalMs = 500;

// The start command went out: the start button stays off until the run ends or the stand
// does not answer in time, so a second press cannot send a second start.
void TestStartSent(ProgramState &state, Controls &controls, TestKind test);
// The stand's start reply ("!AT", "!FAMS", "!NTS"): the run starts if it has not yet, unless it
// answers a start the program gave up.
void TestStartReplied(ProgramState &state, Controls &controls, TestKind test);
// A point of the test arrived: counted and the run kept alive; the first point of a start
// without a start reply starts the run. Points outside a run are stored but start nothing.
void TestPointArrived(ProgramState &state, Controls &controls, TestKind test);
// The stand's end reply ("!ATE", "!FAE", "!NTE", "!STE").
void TestEndReplied(ProgramState &state, Controls &controls, TestKind test);
// The Stop buttons: the stand cannot be stopped, so the run ends on the program's side.
void StopTest(ProgramState &state, Controls &controls, TestKind test);
// A start still waiting for its answer is given up (an abort): its button back, the stand's late
// start reply starts no run, and the unit's run counts as stopped.
void AbandonStart(ProgramState &state, Controls &controls, TestKind test);
// Disconnect: every run ends as interrupted, starts without an answer are dropped.
void EndTestsOnDisconnect(ProgramState &state, Controls &controls);
// TestWatchTimer tick: starts without an answer in time, runs quiet for TestIdleTimeout.
void TestWatchTick(ProgramState &state, Controls &controls);

// The one place a run ends: the poll and the start button back, the stop button off, the
// message in the status bar, the unit's run ended (the graphs follow it), then RunningTests::ended.
void EndTest(ProgramState &state, Controls &controls, TestKind test, TestEnd reason,
             const QString &message = {});

// Status-bar texts.
QString notStartedText(TestKind test);
QString interruptedByDisconnectText(TestKind test, int points);
QString interruptedQuietText(TestKind test, int seconds, int points);
QString stoppedText(TestKind test, int points);

} // namespace korvane
