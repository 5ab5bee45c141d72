#pragma once
#include "platform/IniFile.h"
#include "settings/PsuProperties.h"
#include "settings/SettingFields.h"

namespace korvane {

// Section "PSU": keys Vendor, Model, Code, SN, Power, MaxCurrent1..11, each with its edit on the
// settings dialog's "PSU Info" page.
SettingFields psuFields(PsuProperties &psu);

// Section "PSU" of any INI file: settings.ini or a profile of the operator's choosing.
void readPsuSection(const IniFile &ini, PsuProperties &psu);
void writePsuSection(IniFile &ini, const PsuProperties &psu);

// Missing file, section, key or an unconvertible value: the default, no message. A file that
// exists but cannot be read throws Failure("Unable to read <path>") and changes nothing.
void ReadPsuProfile(PsuProperties &psu, const QString &path);
// The profile save dialog's name rule: ".ini" appended unless the name contains it (case-sensitive).
QString withProfileExtension(const QString &name);
// Throws Failure("Unable to write to <path>"), leaving the file as it was.
void WritePsuProfile(const PsuProperties &psu, const QString &path);

} // namespace korvane
