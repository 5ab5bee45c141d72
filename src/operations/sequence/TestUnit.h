#pragma once
#include "autotest/RunningTests.h"
#include "autotest/SequenceProgress.h"
#include "program/Program.h"

#include <QString>
#include <optional>

namespace korvane {

// "Test Unit": switch the PSU on, run the tests of [Sequence] one after another as their start
// buttons do, switch it off, judge the unit and hand it over for recording. Each step waits for
// the stand's own answer; the frames and the runs' bookkeeping are those of the buttons.

// The Test Unit button, and Enter in the serial number box. Refused without a serial number,
// while the stand is not connected, and while a test or a sequence runs.
void TestUnitClicked(Program &program);
// The Abort button: the current test stopped (or its unanswered start given up), the PSU switched
// off, the unit INCOMPLETE as aborted at its step, and nothing recorded unless the operator asks.
void AbortUnitClicked(Program &program);
// A PWR_OK report: "!TN" (on) or "!TF" (off).
void SequencePowerGood(Program &program, bool on);
// RunningTests::ended and RunningTests::notStarted.
void SequenceTestEnded(Program &program, const TestEnded &end);
void SequenceTestNotStarted(Program &program, TestKind test);
// SequenceTimer tick: the progress line, and a switching step the stand did not answer.
void SequenceTick(Program &program);
// Has the running-test signals drive the sequence.
void BindSequence(Program &program);

// The sequence's progress as it stands, none while idle; `wallMs` (ms since the epoch) is the runs'
// clock, the sequence keeps its own.
std::optional<SequenceProgress> sequenceProgressOf(const ProgramState &state, int64_t wallMs);
// The progress line on the Report page.
void ShowSequenceProgress(const ProgramState &state, Controls &controls);

// Texts for the status bar.
QString switchUnansweredText(bool on);

} // namespace korvane
