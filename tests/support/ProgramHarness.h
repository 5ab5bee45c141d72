#pragma once
#include "state/Program.h"
#include "support/MemoryPort.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <memory>

namespace korvane::test {

// A whole Program without a window: default records, recording controls, an open in-memory port
// and scripted prompts. The records are large, so they live on the heap.
struct ProgramHarness {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingControls controls;
    MemoryPort port;
    ScriptedPrompts prompts;
    Program program{*state, controls, port, prompts};

    ProgramHarness() { port.opened = true; }
};

} // namespace korvane::test
