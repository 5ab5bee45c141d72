#include "settings/PsuProfile.h"

#include "core/Errors.h"
#include "settings/SettingFields.h"

namespace korvane {

namespace {

SettingFields psuFields(PsuProperties &psu) {
    const QString section = QStringLiteral("PSU");
    SettingFields fields;
    const std::pair<const char *, QString *> texts[] = {
        {"Vendor", &psu.Vendor}, {"Model", &psu.Model}, {"Code", &psu.Code}, {"SN", &psu.SN}};
    for (const auto &[key, text] : texts) {
        SettingField field{section, QString::fromLatin1(key), text};
        field.maxLength = PsuTextLength;
        fields.push_back(field);
    }
    fields.push_back({section, QStringLiteral("Power"), &psu.Power});
    for (int n = 1; n <= ChannelCount; ++n)
        fields.push_back(
            {section, QStringLiteral("MaxCurrent%1").arg(n), &psu.MaxCurrent[static_cast<size_t>(n - 1)]});
    return fields;
}

} // namespace

void readPsuSection(const IniFile &ini, PsuProperties &psu) {
    PsuProperties defaults = defaultPsuProperties();
    readFields(ini, psuFields(psu), psuFields(defaults));
}

void writePsuSection(IniFile &ini, const PsuProperties &psu) {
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
    IniFile ini = IniFile::load(path);
    writePsuSection(ini, psu);
    ini.save();
}

} // namespace korvane
