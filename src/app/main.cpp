#include "app/ProgramLock.h"
#include "app/ProgramRoot.h"
#include "app/cli/CommandLine.h"
#include "app/cli/DatabaseCommands.h"
#include "app/cli/ReplayCommand.h"
#include "history/HistoryService.h"
#include "platform/ProgramFolders.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QStringList argumentList(int argc, char **argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace

int main(int argc, char **argv) {
    // Answered before QApplication exists, so they work without a display.
    const korvane::CommandLine line = korvane::parseCommandLine(argumentList(argc, argv));
    if (const int code = korvane::answerWithoutWindow(line); code >= 0) return code;
    if (line.action == korvane::CommandLine::Replay) return korvane::replayWithoutWindow(line, argc, argv);
    if (line.action == korvane::CommandLine::InitDatabase)
        return korvane::initDatabaseWithoutWindow(argc, argv);
    if (line.action == korvane::CommandLine::PublishPlan)
        return korvane::publishPlanWithoutWindow(line.publish, argc, argv);

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVANE_APP_ID));
    if (app.arguments().size() > 1) {
        std::fprintf(stderr, "korvane: unknown option \"%s\"\nTry \"korvane --help\".\n",
                     qPrintable(app.arguments().at(1)));
        return 2;
    }
    // Every number the program reads or writes uses "." whatever the regional settings say.
    QLocale::setDefault(QLocale::c());
    auto state = std::make_unique<korvane::ProgramState>();
    const korvane::ProgramFolders folders =
        korvane::findProgramFolders(QCoreApplication::applicationDirPath());
    state->basePath = folders.settings;
    state->logBasePath = folders.log;
    const korvane::ProgramLock lock = korvane::lockProgramFolder(folders.settings);
    if (!lock.file) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(lock.refusal));
        QMessageBox::critical(nullptr, QStringLiteral("Korvane ATE Control"), lock.refusal);
        return 1;
    }
    int code = 0;
    {
        korvane::ProgramRoot main(*state);
        main.window().show();
        code = app.exec();
    }
    // The window closed without waiting on the results database; a send still under way gets a
    // few seconds, then ends on the server's side and its record stays in the outbox.
    if (!korvane::HistoryService::waitForWorkers(3000)) {
        std::fprintf(stderr, "korvane: the results database did not answer in time; unit records not yet "
                             "sent stay in the outbox and go at the next start.\n");
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}
