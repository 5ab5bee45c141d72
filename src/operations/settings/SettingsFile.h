#pragma once
#include "program/Program.h"

namespace korvane {

// Sections PSU, General, Connection, Stand, Graph and Tresholds. Missing or unconvertible
// values give their defaults without a message; a poll interval below the least is raised to
// it with a notice in settingsNotices. A file that exists but cannot be read gives
// every default and sets settingsUnreadable; no save writes over it.
void LoadSettings(ProgramState &state);
QString unreadableSettingsText(const QString &path);
// One read, all keys changed in memory, one write; Failure("Unable to write to <path>")
// leaves the old file whole.
void SaveSettings(const ProgramState &state);

// [General] ActivePlan: the name of the test plan the stand ran by when it last chose one, so a
// restart goes on by it; empty for the stand's own settings. Saving throws as SaveSettings does,
// and writes nothing over an unreadable file.
QString savedActivePlan(const ProgramState &state);
void SaveActivePlan(const ProgramState &state);

// Section TR.
void LoadTransientSettings(ProgramState &state);
void SaveTransientSettings(const ProgramState &state);

// Section ATS and the main window's auto-test boxes ATEdit1..ATEdit7.
void LoadAutoTestSettings(Program &program);
// Takes the non-empty boxes over (a text that is not an integer 0..65535 throws
// ConversionError, the boxes before it already taken, nothing written), then writes ATS.
void SaveAutoTestSettings(Program &program);

} // namespace korvane
