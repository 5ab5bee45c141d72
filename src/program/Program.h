#pragma once
#ifdef KORVANE_PURE_LAYER
// Pure code that gets here reached the window seam: such a file belongs in operations/.
#error "the pure layer must not reach the window seam"
#endif
#include "core/Errors.h"
#include "platform/Prompts.h"
#include "platform/SerialPort.h"
#include "program/Controls.h"
#include "program/ProgramState.h"
#include "unit/UnitRecorder.h"

namespace korvane {

// Everything an operation of the program works with: the records and the seams to the outside
// (the window's controls, the serial port, the modal prompts, the results database).
struct Program {
    ProgramState &state;
    Controls &controls;
    Port &port;
    Prompts &prompts;
    // Bound once by the composition root when the database is open; none: nothing is recorded.
    UnitRecorder *recorder = nullptr;
};

// Runs one operator action or port event: a Failure it throws ends it and is shown in the
// standard error box, then the program goes on. No exception crosses an event boundary.
template <typename Action> void RunHandler(Program &program, Action &&action) {
    try {
        action();
    } catch (const Failure &failure) {
        program.prompts.failure(failure.text());
    }
}

} // namespace korvane
