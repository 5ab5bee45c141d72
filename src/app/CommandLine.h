#pragma once
#include <QString>
#include <QStringList>

namespace korvane {

// What the command line asks for. Options with one dash (-platform NAME, -style NAME, ...) are
// Qt's own and left to QApplication.
struct CommandLine {
    enum Action { Window, Version, Help, Error };
    Action action = Window;
    QString error; // for Error: what was wrong, one line
};

CommandLine parseCommandLine(const QStringList &arguments);
QString versionText(); // "korvane (Korvane ATE Control) 1.2.3.4"
QString helpText();

// Answers --version, --help and mistakes on standard output or error without any window;
// returns the exit code, or -1 when the window is to be opened.
int answerWithoutWindow(const CommandLine &line);

} // namespace korvane
