/*
 * Replays a traffic log through a complete program that has no window and an unopened port, then
 * writes what was asked for. The program is built on in-memory controls, prompts that print, and a
 * temporary folder in place of the real one. An event loop runs until the replay reports its end;
 * the data file is written after that, and the verdicts are printed last. Each early return gives
 * a ReplayExit code, with the reason already on standard error.
 */
#include "app/cli/ReplayCommand.h"

#include "app/cli/ReplayReport.h"

#include "operations/receive/LogReplay.h"
#include "operations/results/DataFile.h"
#include "platform/Prompts.h"
#include "platform/SerialPort.h"
#include "program/MemoryControls.h"
#include "results/TestResultStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace korvane {

namespace {

// What the window would show in boxes goes to standard error, one line each.
class StderrPrompts : public Prompts {
public:
    // The log's name is kept to head each message, so output from several replays can be told
    // apart.
    explicit StderrPrompts(QString log) : log_(std::move(log)) {}
    void information(const QString &text) override { say(text); }
    void error(const QString &, const QString &text) override { say(text); }
    void failure(const QString &text) override { say(QStringLiteral("frame not executed: ") + text); }
    // Nobody is there to answer, so questions get "no" and the file dialogs below behave as if
    // cancelled. Neither waits, which keeps a replay in a script from hanging.
    bool question(const QString &, const QString &) override { return false; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFileName(const QString &, const QString &, QString *) override { return {}; }

private:
    void say(const QString &text) const {
        std::fprintf(stderr, "korvane: %s: %s\n", qPrintable(log_), qPrintable(text));
    }
    QString log_;
};

// Whether two names reach one file (through links, or /dev/stdin redirected from it).
bool sameFile(const QString &a, const QString &b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The canonical path is empty for a file that does not exist. Without the first test two
    // missing files would compare as equal; with it, a data file yet to be created passes.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

int replayWithoutWindow(const CommandLine &line, int argc, char **argv) {
    // A report is painted, which takes a GUI application; it never shows a window, whatever display
    // there is.
    if (!line.report.isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this point, as Qt picks its platform plugin while
    // the GUI application is constructed. A CSV alone needs no painting and gets by with the core
    // application.
    const std::unique_ptr<QCoreApplication> app(line.report.isEmpty() ? new QCoreApplication(argc, argv)
                                                                      : new QGuiApplication(argc, argv));
    // Checked before anything is replayed or written, because saving would destroy the input.
    if (!line.saveData.isEmpty() && sameFile(line.replay, line.saveData)) {
        std::fprintf(stderr, "korvane: %s: --save-data would write over the log being replayed\n",
                     qPrintable(line.saveData));
        return ReplayUsage;
    }
    QLocale::setDefault(QLocale::c());
    auto state = std::make_unique<ProgramState>();
    ClearResults(state->store);
    MemoryControls controls;
    QtSerialPort port; // never opened
    StderrPrompts prompts(line.replay);
    // Declared after the state, controls, port and prompts it is built on, so it is destroyed
    // before them.
    Program program{*state, controls, port, prompts};
    QTemporaryDir folder; // the program folder: nothing of this run is kept
    // The closing slash is needed: file names such as "settings.ini" are appended directly to this
    // path.
    state->basePath = folder.path() + QLatin1Char('/');
    // Has to follow the line that sets the folder, since the settings file is copied into it, and
    // precede the replay, which is judged with those limits.
    if (!line.settings.isEmpty() && !takeReplaySettings(line.settings, program)) return ReplayUsage;

    LogReplay replay(program);
    QObject::connect(&replay, &LogReplay::warned, [&](const QString &text) {
        std::fprintf(stderr, "korvane: %s: warning: %s\n", qPrintable(line.replay), qPrintable(text));
    });
    const bool judging = !line.report.isEmpty() || !line.csv.isEmpty();
    ReplayUnits units(line, *state);
    // Connected before the start, so that no unit signal is missed. With neither a report nor a
    // CSV asked for, nothing is judged, even if --unit is given.
    if (judging) units.follow(replay);
    if (!replay.start(line.replay, ReplayPace::Fastest)) {
        std::fprintf(stderr, "korvane: %s: %s\n", qPrintable(line.replay), qPrintable(replay.error()));
        return ReplayUnreadable;
    }
    QEventLoop loop;
    // Only this signal ends the loop, so the replay must emit it while the loop is running, not
    // from within start().
    QObject::connect(&replay, &LogReplay::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A replay can start well and still fail further on, so the outcome is tested again before any
    // data is saved.
    if (replay.outcome() != LogReplay::Outcome::Done) {
        std::fprintf(stderr, "korvane: %s: %s\n", qPrintable(line.replay), qPrintable(replay.error()));
        return ReplayUnreadable;
    }
    if (!line.saveData.isEmpty() && !writeDataFile(line.saveData, state->store, state->psu)) {
        std::fprintf(stderr, "korvane: %s: the data file cannot be written\n", qPrintable(line.saveData));
        return ReplayNotSaved;
    }
    std::printf("Replayed %lld received chunks from %s%s\n", static_cast<long long>(replay.chunks()),
                qPrintable(line.replay),
                line.saveData.isEmpty() ? ""
                                        : qPrintable(QStringLiteral("; data saved to ") + line.saveData));
    // A failed data file has already returned above, so the verdicts are printed only once that
    // file is written or was not wanted.
    return judging ? units.finish() : ReplayDone;
}

} // namespace korvane
