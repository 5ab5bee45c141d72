#pragma once
#include "program/Program.h"
#include "unit/TestParameters.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvane {

// Start frame of a test from the parameter boxes' texts (keyed by box name); none when a box
// the test reads is empty.
std::optional<QByteArray> startFrame(TestKind test, const std::function<QString(const QString &)> &boxText);
// The parameter boxes a test reads, in the order they are checked and sent.
QStringList startBoxes(TestKind test);

// Start buttons: check the boxes ("Incorrect values!" and nothing else when one is empty),
// set every verdict to FAIL where the test does so, send the start command and hold the start
// button off until the stand answers.
void StartTest(Program &program, TestKind test);
void StartKhx(Program &program);   // bATStart
void StartPfc(Program &program);   // bStartPFC
void StartNoise(Program &program); // bStartNoise
void StartStb(Program &program);   // bSTStart

} // namespace korvane
