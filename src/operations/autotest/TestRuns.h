#pragma once
#include "autotest/RunningTests.h"
#include "program/Program.h"

namespace korvane {

// How often TestWatchTimer looks for starts without an answer and runs gone quiet.
constexpr int TestWatchIntervalMs = 500;

// The start command went out: the start button stays off until the run ends or the stand
// does not answer in time, so a second press cannot send a second start.
void TestStartSent(Program &program, TestKind test);
// The stand's start reply ("!AT", "!FAMS", "!NTS"): the run starts if it has not yet, unless it
// answers a start the program gave up.
void TestStartReplied(Program &program, TestKind test);
// A point of the test arrived: counted and the run kept alive; the first point of a start
// without a start reply starts the run. Points outside a run are stored but start nothing.
void TestPointArrived(Program &program, TestKind test);
// The stand's end reply ("!ATE", "!FAE", "!NTE", "!STE").
void TestEndReplied(Program &program, TestKind test);
// The Stop buttons: the stand cannot be stopped, so the run ends on the program's side.
void StopTest(Program &program, TestKind test);
// A start still waiting for its answer is given up (an abort): its button back, the stand's late
// start reply starts no run, and the unit's run counts as stopped.
void AbandonStart(Program &program, TestKind test);
// Disconnect: every run ends as interrupted, starts without an answer are dropped.
void EndTestsOnDisconnect(Program &program);
// TestWatchTimer tick: starts without an answer in time, runs quiet for TestIdleTimeout.
void TestWatchTick(Program &program);

// The one place a run ends: the poll and the start button back, the stop button off, the
// message in the status bar, the unit's run ended (the graphs follow it), then RunningTests::ended.
void EndTest(Program &program, TestKind test, TestEnd reason, const QString &message = {});

// Status-bar texts.
QString notStartedText(TestKind test);
QString interruptedByDisconnectText(TestKind test, int points);
QString interruptedQuietText(TestKind test, int seconds, int points);
QString stoppedText(TestKind test, int points);

} // namespace korvane
