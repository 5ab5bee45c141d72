/*
 * Gathers facts about the program's folder and the environment, then picks from them where
 * settings and logs go. The choice itself touches no disk and depends only on the facts passed in;
 * the lookup around it does the file checks and creates the folder.
 */
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

QString withSeparator(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString homeFolder(const char *variable, const QString &fallback) {
    // An unset variable gives an empty string, which is not absolute either, so it also takes the
    // fallback.
    const QString set = qEnvironmentVariable(variable);
    // The base-directory convention ignores relative paths.
    return QDir::isAbsolutePath(set) ? set : QDir::homePath() + fallback;
}

} // namespace

ProgramFolders chooseProgramFolders(const FolderFacts &facts) {
    const QString program = withSeparator(facts.programFolder);
    // An existing settings.ini wins even in an installed or read-only folder.
    if (facts.holdsSettings || (facts.writable && !facts.installed)) return {program, program};
    return {withSeparator(facts.configHome) + QStringLiteral("korvane/"),
            withSeparator(facts.stateHome) + QStringLiteral("korvane/")};
}

ProgramFolders findProgramFolders(const QString &programFolder) {
    const QString program = withSeparator(programFolder);
    FolderFacts facts{
        programFolder,
        QFileInfo::exists(program + QStringLiteral("settings.ini")),
        QFileInfo(programFolder).isWritable(),
        QFileInfo::exists(program + QStringLiteral("../share/metainfo/" KORVANE_APP_ID ".metainfo.xml")),
        homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")),
        homeFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"))};
    ProgramFolders chosen = chooseProgramFolders(facts);
    // The log folder is made when the log opens; the settings folder must exist for saving.
    if (!QDir().mkpath(chosen.settings)) chosen = {program, program};
    return chosen;
}

} // namespace korvane
