#pragma once
#include "platform/IniFile.h"
#include "settings/PsuProperties.h"

namespace korvane {

// Section "PSU" of any INI file: settings.ini or a profile of the operator's choosing.
void readPsuSection(const IniFile &ini, PsuProperties &psu);
void writePsuSection(IniFile &ini, const PsuProperties &psu);

// Missing file, section, key or an unconvertible value: the default, no message.
void ReadPsuProfile(PsuProperties &psu, const QString &path);
// Throws Failure("Unable to write to <path>"), leaving the file as it was.
void WritePsuProfile(const PsuProperties &psu, const QString &path);

} // namespace korvane
