#pragma once
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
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
    // A reply typed into the Debug page's receive box and entered, as if the stand sent it.
    void receive(const QString &text) {
        auto *edit = find<QLineEdit>(names::DebugEdit1);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    ScriptedPrompts prompts;
    std::unique_ptr<ProgramRoot> main;
};

} // namespace korvane::test
