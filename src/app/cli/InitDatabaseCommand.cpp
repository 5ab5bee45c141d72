/*
 * Reads settings.ini from the program's settings folder into a fresh ProgramState and passes its
 * database section to initialiseDatabase, printing the message that comes back. A HistoryError
 * goes to standard error instead, with exit code 1.
 */
#include "app/cli/InitDatabaseCommand.h"

#include "history/DatabaseSetup.h"
#include "history/HistoryError.h"
#include "operations/settings/SettingsFile.h"
#include "platform/ProgramFolders.h"
#include "program/ProgramState.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace korvane {

int initDatabaseWithoutWindow(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    auto state = std::make_unique<ProgramState>();
    state->basePath = findProgramFolders(QCoreApplication::applicationDirPath()).settings;
    LoadSettings(*state);
    // Ending here leaves the database untouched, since the connection to use is known only from
    // that file.
    if (state->settingsUnreadable) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(unreadableSettingsText(settingsPath(*state))));
        return 1;
    }
    try {
        std::printf("%s\n", qPrintable(initialiseDatabase(state->settings.database, state->basePath)));
        return 0;
    } catch (const HistoryError &error) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(error.text()));
        return 1;
    }
}

} // namespace korvane
