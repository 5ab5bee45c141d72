#pragma once
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "support/ScriptedPrompts.h"
#include "support/StandSimProcess.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace korvane::test {

// The program with its real window (offscreen) and real serial port, talking to the simulator.
// The program folder is temporary; its settings.ini names the simulator's link as the device,
// followed by `moreSettings` (whole sections, e.g. "[General]\nWriteLog=1\n"); `files` (path in
// the folder, bytes) are there before the program starts.
struct WindowBench {
    using Files = QList<QPair<QString, QByteArray>>;
    explicit WindowBench(QStringList simOptions = {}, const QByteArray &moreSettings = {},
                         const Files &files = {});
    // The window's control of kind W; throws MissingControl naming it when there is none.
    template <typename W = QWidget> W *find(const QString &name) { return child<W>(main->window(), name); }
    void click(const QString &name);
    QString label(const QString &name);
    // Presses "Connect" and waits for the stand's greeting.
    bool connect();

    QTemporaryDir folder;
    StandSimProcess sim;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    ScriptedPrompts prompts;
    std::unique_ptr<ProgramRoot> main;
};

} // namespace korvane::test
