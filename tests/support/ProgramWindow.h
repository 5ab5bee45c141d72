#pragma once
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "support/ScriptedPrompts.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace korvane::test {

// The program with its real window, shown offscreen, over a temporary program folder; no port
// is opened. `beforeStart` prepares the folder and the records that start-up then finds.
struct ProgramWindow {
    explicit ProgramWindow(const std::function<void(ProgramWindow &)> &beforeStart = {}) {
        state->basePath = folder.path() + "/";
        if (beforeStart) beforeStart(*this);
        main = std::make_unique<ProgramRoot>(*state, &prompts);
        main->window().show();
    }
    // The window's control of kind W; throws MissingControl naming it when there is none.
    template <typename W = QWidget> W *find(const QString &name) { return child<W>(main->window(), name); }

    QTemporaryDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    ScriptedPrompts prompts;
    std::unique_ptr<ProgramRoot> main;
};

} // namespace korvane::test
