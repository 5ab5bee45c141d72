#pragma once
#include "core/Errors.h"
#include "operations/receive/ReceiveText.h"
#include "program/Program.h"
#include "support/MemoryPort.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <QTemporaryDir>
#include <memory>

namespace korvane::test {

// A whole program without a window: real records, recording controls, scripted prompts and an
// in-memory port; the program folder is a fresh temporary folder.
struct ProgramFixture {
    ProgramFixture() { state->basePath = folder.path() + QLatin1Char('/'); }

    QTemporaryDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingControls controls;
    MemoryPort port;
    ScriptedPrompts prompts;
    Program program{*state, controls, port, prompts};

    // Runs an operator action the way the window does: a failure ends it in the error box.
    template <typename Action> void run(Action &&action) {
        RunHandler(program, std::forward<Action>(action));
    }
    // Stand text as the port's data handler hands it on.
    void receive(QByteArrayView chunk) {
        run([&] { ReceiveText(program, chunk); });
    }
};

} // namespace korvane::test
