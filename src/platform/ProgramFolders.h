#pragma once
#include <QString>

namespace korvane {

// Where settings.ini and the "log" folder live, each with a trailing separator.
struct ProgramFolders {
    QString settings;
    QString log;
};

// What the choice depends on, gathered by findProgramFolders.
struct FolderFacts {
    QString programFolder; // the executable's folder
    bool holdsSettings;    // programFolder has a settings.ini
    bool writable;         // programFolder can take new files
    bool installed;        // programFolder is the bin folder of an installed tree
    QString configHome;    // $XDG_CONFIG_HOME or ~/.config
    QString stateHome;     // $XDG_STATE_HOME or ~/.local/state
};

// The program folder keeps settings and logs when it already holds a settings.ini (portable use)
// or when it is a writable folder of its own (a build tree, an unpacked copy). An installed
// program, or one in a folder it cannot write, uses the user's folders: settings.ini in
// <config>/korvane/, logs in <state>/korvane/log/.
ProgramFolders chooseProgramFolders(const FolderFacts &facts);

// Reads the facts from the file system and the environment, and creates the user's settings
// folder when it is chosen (falling back to the program folder when that fails). A program is
// installed when its tree holds the desktop metadata beside it: <prefix>/bin/korvane and
// <prefix>/share/metainfo/, wherever the prefix is.
ProgramFolders findProgramFolders(const QString &programFolder);

} // namespace korvane
