/*
 * Moves settings between the INI file and the program state through lists of fields, each tying a
 * section and key to a variable in memory. Loading reads through one list with a second, built
 * from defaults, as fallback; saving reads the file again, changes the keys in memory and writes
 * it back. While a test plan is active its values sit in the live settings, so saving the settings
 * or the auto-test limits first puts the stand's own values back into copies.
 */
#include "operations/settings/SettingsFile.h"

#include "core/ControlNames.h"
#include "core/Numbers.h"
#include "platform/IniFile.h"
#include "settings/PsuProfile.h"
#include "settings/SettingFields.h"
#include "settings/SettingsDescription.h"
#include "unit/ParameterTable.h"

#include <limits>

namespace korvane {

namespace {

QString key(const char *name, int number) {
    return QString::fromLatin1(name) + QString::number(number);
}

// The fields hold pointers into `tr`, so the list must not outlive it. Channel 1 is element 0 and
// has the keys Current1, Interval1 and Enabled1.
SettingFields transientFields(TransientSettings &tr) {
    SettingFields f;
    const QString section = QStringLiteral("TR");
    for (int n = 1; n <= ChannelCount; ++n) {
        TransientChannel &channel = tr[size_t(n - 1)];
        f.push_back({section, key("Current", n), &channel.Current});
        f.push_back({section, key("Interval", n), &channel.Interval});
        f.push_back({section, key("Enabled", n), &channel.Enabled});
    }
    return f;
}

} // namespace

QString unreadableSettingsText(const QString &path) {
    return QStringLiteral("Unable to read %1. The program runs with default settings and does not "
                          "write over that file.")
        .arg(path);
}

void LoadSettings(ProgramState &state) {
    const IniFile ini = IniFile::load(settingsPath(state));
    state.settingsUnreadable = ini.unreadable();
    readPsuSection(ini, state.psu);
    Settings defaults = defaultSettings();
    readFields(ini, settingsFields(state.settings), settingsFields(defaults));
    // 0 would never start the poll and a few milliseconds flood the line; the dialog refuses both.
    state.settingsNotices.clear();
    // The notice is composed before the value is replaced, so it is given the number that was
    // read. Only memory changes here; the file keeps its value until a save.
    if (uint16_t &poll = state.settings.GVTimeout; poll < MinPollIntervalMs) {
        state.settingsNotices << pollIntervalRaisedText(poll);
        poll = MinPollIntervalMs;
    }
}

void SaveSettings(const ProgramState &state) {
    IniFile ini = IniFile::load(settingsPath(state));
    // Copies, because the stand's values are written into them while the running program must go
    // on with the plan's.
    PsuProperties psu = state.psu;
    Settings copy = state.settings;
    // The plan's values are the model's, not the stand's.
    if (state.activePlan) restoreStandValues(*state.activePlan, psu, copy);
    writePsuSection(ini, psu);
    writeFields(ini, settingsFields(copy));
    ini.save();
}

namespace {
const QString GeneralSection = QStringLiteral("General"), ActivePlanKey = QStringLiteral("ActivePlan");
}

QString savedActivePlan(const ProgramState &state) {
    return IniFile::load(settingsPath(state)).value(GeneralSection, ActivePlanKey, {}).trimmed();
}

void SaveActivePlan(const ProgramState &state) {
    if (state.settingsUnreadable) return;
    IniFile ini = IniFile::load(settingsPath(state));
    const QString name = state.activePlan ? state.activePlan->plan.name : QString();
    // A missing key reads as empty, so with no plan active and no key in the file nothing is
    // written.
    if (ini.value(GeneralSection, ActivePlanKey, {}) == name) return;
    ini.setValue(GeneralSection, ActivePlanKey, name);
    ini.save();
}

void LoadTransientSettings(ProgramState &state) {
    TransientSettings defaults{};
    readFields(IniFile::load(settingsPath(state)), transientFields(state.transient),
               transientFields(defaults));
}

void SaveTransientSettings(const ProgramState &state) {
    IniFile ini = IniFile::load(settingsPath(state));
    TransientSettings copy = state.transient;
    writeFields(ini, transientFields(copy));
    ini.save();
}

void LoadAutoTestSettings(Program &program) {
    const IniFile ini = IniFile::load(settingsPath(program.state));
    AutoTestLimits &limits = program.state.settings.autoTest;
    AutoTestLimits defaults;
    // The first two entries must be l_max_power and h_max_power: they are read ahead of the rest
    // by position.
    SettingFields fields = autoTestFields(limits);
    SettingFields fallback = autoTestFields(defaults);
    // t_max_power defaults to the sum of the two values just read.
    readFields(ini, {fields[0], fields[1]}, {fallback[0], fallback[1]});
    // `fallback` already points at this variable, so setting it now still reaches the second read.
    // The sum is capped: 40000 + 30000 gives 65535, not a wrapped 4464.
    defaults.t_max_power = static_cast<uint16_t>(
        std::min<int>(limits.l_max_power + limits.h_max_power, std::numeric_limits<uint16_t>::max()));
    // Both lists lose the same two entries, so each field stays paired with its default.
    fields.erase(fields.begin(), fields.begin() + 2);
    fallback.erase(fallback.begin(), fallback.begin() + 2);
    readFields(ini, fields, fallback);

    for (const ParameterRow &row : ParameterRows)
        program.controls.setText(names::testEdit(row.box), QString::number(limits.*row.setting));
}

void SaveAutoTestSettings(Program &program) {
    const ProgramState &state = program.state;
    AutoTestLimits &limits = program.state.settings.autoTest;
    for (const ParameterRow &row : ParameterRows) {
        const QString text = program.controls.text(names::testEdit(row.box));
        // A skipped box leaves its limit as it is; one held by the plan can't be changed from the
        // window.
        if (text.isEmpty() ||
            (state.activePlan && state.activePlan->plan.holds(QStringLiteral("ATS"), row.key)))
            continue;
        // Checked at 32 bits before narrowing, so 70000 is refused rather than stored as 4464.
        const int32_t value = toInt32(text);
        if (value < 0 || value > std::numeric_limits<uint16_t>::max())
            throw ConversionError(invalidIntegerText(text));
        limits.*row.setting = static_cast<uint16_t>(value);
    }
    IniFile ini = IniFile::load(settingsPath(state));
    PsuProperties psu = state.psu;
    // Copied after the boxes are taken over, so the new limits are included. `psu` only serves the
    // restoring call and isn't written.
    Settings stand = state.settings;
    if (state.activePlan) restoreStandValues(*state.activePlan, psu, stand);
    writeFields(ini, autoTestFields(stand.autoTest));
    ini.save();
}

} // namespace korvane
