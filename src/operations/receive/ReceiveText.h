#pragma once
#include "program/Program.h"

#include <QByteArrayView>

namespace korvane {

// When the box for a chunk's first failed frame opens. The port's data handler must return
// first: Qt raises no further data event while it runs, so a box held open inside it would stop
// reception (and let the idle watch end a healthy test).
enum class FailureBox { AfterChunk, AfterHandler };

// One received chunk: logged and shown, joined with pending text, cut into frames, each handled
// by the reply dispatcher through the window's stand view.
// A frame that fails is logged and the rest handled; the chunk's first failure is then shown.
void ReceiveText(Program &program, QByteArrayView chunk, FailureBox box = FailureBox::AfterChunk);

// The standard error box, posted to open once the running handler has returned. Failures
// meanwhile only go to the log and the count, as under an open box.
void ShowFailureAfterHandler(Program &program, const QString &text);

} // namespace korvane
