/*
 * Moves the PSU record between memory and the PSU section of an INI file. psuFields binds each key
 * to a member of the record by pointer, and readFields and writeFields do the work over that list,
 * so a key added there is both loaded and saved. ReadPsuProfile and WritePsuProfile wrap this for
 * a file given by path.
 */
#include "settings/PsuProfile.h"

#include "core/ControlNames.h"
#include "core/Errors.h"

namespace korvane {

namespace {

namespace dialog = names::settingsDialog;

SettingField onPsuPage(SettingField field, const QString &edit, bool resets = false) {
    field.dialog = {.page = DialogField::Page::PsuInfo, .name = edit, .resets = resets};
    return field;
}

} // namespace

// The list points into psu, so it must not outlive that record.
SettingFields psuFields(PsuProperties &psu) {
    const QString section = QStringLiteral("PSU");
    SettingFields fields;
    const struct {
        const char *key;
        QString *value;
        QLatin1StringView edit;
    } texts[] = {{"Vendor", &psu.Vendor, dialog::PSUVendorEdit},
                 {"Model", &psu.Model, dialog::PSUModelEdit},
                 {"Code", &psu.Code, dialog::PSUCodeEdit},
                 {"SN", &psu.SN, dialog::PSUSerialEdit}};
    for (const auto &text : texts) {
        SettingField field{section, QString::fromLatin1(text.key), text.value};
        field.maxLength = PsuTextLength;
        fields.push_back(onPsuPage(field, text.edit));
    }
    fields.push_back(onPsuPage({section, QStringLiteral("Power"), &psu.Power}, dialog::PSUPowerEdit));
    // "Default" puts back the currents only.
    for (int n = 1; n <= ChannelCount; ++n)
        fields.push_back(
            onPsuPage({section, QStringLiteral("MaxCurrent%1").arg(n), &psu.MaxCurrent[size_t(n - 1)]},
                      dialog::psuCurrentEdit(n), true));
    return fields;
}

void readPsuSection(const IniFile &ini, PsuProperties &psu) {
    // A second list, built over the defaults, lines up with the first by position and supplies the
    // value for a missing key.
    PsuProperties defaults = defaultPsuProperties();
    readFields(ini, psuFields(psu), psuFields(defaults));
}

void writePsuSection(IniFile &ini, const PsuProperties &psu) {
    // The fields hold non-const pointers, so they are built over a copy.
    PsuProperties copy = psu;
    writeFields(ini, psuFields(copy));
}

void ReadPsuProfile(PsuProperties &psu, const QString &path) {
    const IniFile ini = IniFile::load(path);
    if (ini.unreadable()) throw Failure(QStringLiteral("Unable to read %1").arg(path));
    readPsuSection(ini, psu);
}

QString withProfileExtension(const QString &name) {
    if (name.isEmpty() || name.contains(QLatin1String(".ini"))) return name;
    return name + QLatin1String(".ini");
}

void WritePsuProfile(const PsuProperties &psu, const QString &path) {
    // Loaded first so that the PSU keys are set on top of what the file already holds.
    IniFile ini = IniFile::load(path);
    writePsuSection(ini, psu);
    ini.save();
}

} // namespace korvane
