#pragma once
#include <QString>
#include <QStringList>

namespace korvane {

// What the command line asks for. Options with one dash (-platform NAME, -style NAME, ...) are
// Qt's own and left to QApplication.
struct CommandLine {
    enum Action { Window, Version, Help, Replay, InitDatabase, CheckPlan, Error };
    Action action = Window;
    QString error;    // for Error: what was wrong, one line
    QString replay;   // for Replay: the traffic log
    QString saveData; // for Replay: the data file to write, empty for none
    QString
        report;  // for Replay: the unit's PDF report, or a folder ("DIR/") for one per unit; empty for none
    QString csv; // for Replay: the checks CSV (and one file per run beside it), or a folder; empty for none
    QString settings; // for Replay: the settings.ini to judge with, empty for the defaults
    QString unit;     // for Replay: judge only the units of this serial number, empty for all
    QString plan;     // for CheckPlan: the plan file
};

CommandLine parseCommandLine(const QStringList &arguments);
QString versionText(); // "korvane (Korvane ATE Control) 1.2.3.4"
QString helpText();

// Exit codes of a replay without a window, for scripts.
enum ReplayExit { ReplayDone = 0, ReplayUnreadable = 1, ReplayUsage = 2, ReplayNotSaved = 3 };

// Answers --version, --help, --check-plan and mistakes on standard output or error without any window;
// returns the exit code, or -1 when the window is to be opened, a log replayed or the database
// initialised.
int answerWithoutWindow(const CommandLine &line);

} // namespace korvane
