/*
 * Runs the results database's commands from a console, without a window. Both commands create the
 * application object first, because the settings folder is found from the program's own directory,
 * then load settings.ini and hand its database section to the history code. Problems end as one or
 * more lines on standard error and exit code 1, and database errors arrive as HistoryError.
 */
#include "app/cli/DatabaseCommands.h"

#include "history/DatabaseSetup.h"
#include "history/HistoryError.h"
#include "history/PublishedPlans.h"
#include "history/ResultsDatabase.h"
#include "operations/settings/SettingsFile.h"
#include "plans/PlanCatalog.h"
#include "platform/ProgramFolders.h"
#include "program/ProgramState.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace korvane {

namespace {

// The program's settings.ini, as the window would read it; none when it cannot be read.
std::unique_ptr<ProgramState> programSettings() {
    // Set before the settings are loaded, so that number handling through the default locale does
    // not depend on the machine's language.
    QLocale::setDefault(QLocale::c());
    auto state = std::make_unique<ProgramState>();
    state->basePath = findProgramFolders(QCoreApplication::applicationDirPath()).settings;
    LoadSettings(*state);
    // Goes by the flag LoadSettings leaves in the state; a null result means the message is
    // already printed, so callers just return 1.
    if (!state->settingsUnreadable) return state;
    std::fprintf(stderr, "korvane: %s\n", qPrintable(unreadableSettingsText(settingsPath(*state))));
    return nullptr;
}

} // namespace

int initDatabaseWithoutWindow(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const auto state = programSettings();
    if (!state) return 1;
    try {
        std::printf("%s\n", qPrintable(initialiseDatabase(state->settings.database, state->basePath)));
        return 0;
    } catch (const HistoryError &error) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(error.text()));
        return 1;
    }
}

int publishPlanWithoutWindow(const QString &path, int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The plan is checked before settings or database are touched, so a refused plan is reported
    // even where no database is set up.
    const PlanReading reading = readPlanInItsFolder(path);
    for (const PlanFault &fault : reading.faults)
        std::fprintf(stderr, "%s\n", qPrintable(planFaultText(fault)));
    if (!reading.plan) return 1;
    const auto state = programSettings();
    if (!state) return 1;
    const DatabaseSettings &settings = state->settings.database;
    if (!settings.isPostgres()) {
        std::fprintf(stderr, "korvane: test plans are published to a PostgreSQL results database; "
                             "settings.ini names none ([Database] Driver).\n");
        return 1;
    }
    // Opened before the connection is made, so an unreadable file ends the command without
    // reaching the database.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvane: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 1;
    }
    try {
        ResultsDatabase db = ResultsDatabase::postgres(settings);
        // The checked plan goes along with the file's text, decoded as UTF-8.
        const PublishOutcome outcome = publishPlan(db, *reading.plan, QString::fromUtf8(file.readAll()));
        std::printf("%s\n", qPrintable(publishOutcomeText(*reading.plan, outcome)));
        return 0;
    } catch (const HistoryError &error) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(error.text()));
        return 1;
    }
}

} // namespace korvane
