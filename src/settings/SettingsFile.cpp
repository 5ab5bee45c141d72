/*
 * Moves the program's settings between memory and settings.ini by way of field lists, where an
 * entry ties a section and key to a member of a settings structure. A load builds the same list
 * twice, over the live structure and over one holding defaults, so that each value has its
 * fallback at the same position. A save loads the file again, writes its own fields into that
 * content and saves it, because each save covers just some of the sections. The auto-test values
 * also pass through the edit boxes of the window, which are filled on load and read back on save.
 */
#include "settings/SettingsFile.h"

#include "core/Numbers.h"
#include "platform/IniFile.h"
#include "settings/PsuProfile.h"
#include "settings/SettingFields.h"
#include "state/ControlNames.h"

#include <limits>

namespace korvane {

namespace {

using Form = SettingField::Form;

// Numbers in key names start at 1 while the arrays start at 0, hence the n - 1 at the callers:
// key("Vmin", 3) gives Vmin3, stored in thresholds[2].
QString key(const char *name, int number) {
    return QString::fromLatin1(name) + QString::number(number);
}

// The entries point into s, so the list is usable only as long as s lives. The order must not
// depend on the values in s, or a list over the defaults would no longer line up with one over the
// live settings.
SettingFields settingsFields(Settings &s) {
    SettingFields f;
    QString section = QStringLiteral("General");
    f.push_back({section, "WriteLog", &s.WriteLog});
    f.push_back({section, "LVRatio", &s.LVRatio});
    f.push_back({section, "GVTimeout", &s.GVTimeout});
    // Colours are 24-bit; anything wider is not a colour.
    const auto colour = [&f, &section](QString name, ColourValue *value) {
        // section is captured by reference, so the entry goes to whatever section is current at
        // the call: GUIColor1 lands in General, Color1 further down in Graph.
        f.push_back({section, name, value, Form::Plain, 0, 0xFFFFFF});
    };
    for (int n = 1; n <= 3; ++n)
        colour(key("GUIColor", n), &s.GUIColor[static_cast<size_t>(n - 1)]);
    f.push_back({section, "TestIdleTimeout", &s.TestIdleTimeout});
    f.push_back({section, "Operator", &s.Operator});

    section = QStringLiteral("Connection");
    // Port 0 has no device name; 1..255 all have one.
    f.push_back({section, "Port", &s.Port, Form::Plain, 1, 255});
    f.push_back({section, "Speed", &s.Speed});
    f.push_back({section, "DataBits", &s.DataBits});
    f.push_back({section, "Parity", &s.Parity});
    f.push_back({section, "StopBits", &s.StopBits});
    f.push_back({section, "Hanshaking", &s.Hanshaking});
    f.push_back({section, "Device", &s.Device});

    section = QStringLiteral("Stand");
    StandCalibration &c = s.calibration;
    for (int n = 1; n <= ChannelCount; ++n)
        f.push_back({section, "M" + calibrationRail(n), &c.M[size_t(n - 1)]});
    // A second loop, not a second line in the first one: the order is every M key, then every C
    // key.
    for (int n = 1; n <= ChannelCount; ++n)
        f.push_back({section, "C" + calibrationRail(n), &c.C[size_t(n - 1)]});
    for (int n = 1; n <= 4; ++n)
        f.push_back({section, key("MT", n), &c.MT[size_t(n - 1)]});
    f.push_back({section, "AREF", &c.AREF});
    f.push_back({section, "FADC", &c.FADC});
    f.push_back({section, "FCPU", &c.FCPU});
    f.push_back({section, "FMCK", &c.FMCK});
    f.push_back({section, "MDAC", &c.MDAC, Form::Plain, 0, 1});

    section = QStringLiteral("Graph");
    // Only the shapes and sizes the dialog offers; others read as the default.
    f.push_back({section, "DotShape", &s.DotShape, Form::Plain, 0, DotShapeCount - 1});
    f.push_back({section, "DotWidth", &s.DotWidth, Form::Plain, MinDotSize, MaxDotSize});
    f.push_back({section, "DotHeight", &s.DotHeight, Form::Plain, MinDotSize, MaxDotSize});
    for (int n = 1; n <= GraphColourCount; ++n)
        colour(key("Color", n), &s.Color[size_t(n - 1)]);

    section = QStringLiteral("Tresholds");
    // Here the keys are grouped by channel instead: Vmin1, Vmax1, Imax1, Nmax1, then Vmin2 and so
    // on.
    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelThreshold &t = s.thresholds[size_t(n - 1)];
        f.push_back({section, key("Vmin", n), &t.Vmin, Form::GeneralFloat});
        f.push_back({section, key("Vmax", n), &t.Vmax, Form::GeneralFloat});
        f.push_back({section, key("Imax", n), &t.Imax, Form::GeneralFloat});
        // A whole number in general float form is the plain integer.
        f.push_back({section, key("Nmax", n), &t.Nmax});
    }

    section = QStringLiteral("Verdicts");
    VerdictLimits &v = s.verdicts;
    f.push_back({section, "PwrOkDelayMin", &v.PwrOkDelayMin});
    f.push_back({section, "PwrOkDelayMax", &v.PwrOkDelayMax});
    f.push_back({section, "HoldUpMin", &v.HoldUpMin});
    f.push_back({section, "MinPowerFactor", &v.MinPowerFactor, Form::FixedFloat});

    // No password key, ever: libpq takes it from its password file or environment.
    section = QStringLiteral("Database");
    DatabaseSettings &d = s.database;
    f.push_back({section, "Driver", &d.Driver});
    f.push_back({section, "Path", &d.Path});
    f.push_back({section, "Host", &d.Host});
    // Connection has a key of the same name for the serial port; only the section tells them
    // apart.
    f.push_back({section, "Port", &d.Port, Form::Plain, 1, 65535});
    f.push_back({section, "Name", &d.Name});
    f.push_back({section, "User", &d.User});
    return f;
}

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

// In the order of the boxes ATEdit1..ATEdit7.
std::array<uint16_t *, 7> autoTestValues(AutoTestLimits &a) {
    // autoTestFields matches its key names to this array by index, and the boxes follow the same
    // index. Reordering one without the others would store a value under another value's key.
    return {&a.l_max_power, &a.h_max_power, &a.t_max_power, &a.rails_12V,
            &a.psu_type,    &a.steps,       &a.power_5vstb};
}

// LoadAutoTestSettings takes entries 0 and 1 as the two powers that t_max_power is derived from,
// so these must stay in front.
SettingFields autoTestFields(AutoTestLimits &a) {
    static const char *const keys[] = {"l_max_power", "h_max_power", "t_max_power", "rails_12V",
                                       "psu_type",    "steps",       "power_5vstb"};
    SettingFields f;
    const auto values = autoTestValues(a);
    for (size_t i = 0; i < values.size(); ++i)
        f.push_back({QStringLiteral("ATS"), keys[i], values[i]});
    return f;
}

QString autoTestBox(size_t index) {
    return names::testEdit(int(index) + 1);
}

} // namespace

// No separator is inserted, so basePath has to end with one.
QString settingsPath(const ProgramState &state) {
    return state.basePath + QStringLiteral("settings.ini");
}

QString unreadableSettingsText(const QString &path) {
    return QStringLiteral("Unable to read %1. The program runs with default settings and does not "
                          "write over that file.")
        .arg(path);
}

// Leaves settings.autoTest alone, as it is not in the list; LoadAutoTestSettings fills it.
void LoadSettings(ProgramState &state) {
    const IniFile ini = IniFile::load(settingsPath(state));
    state.settingsUnreadable = ini.unreadable();
    readPsuSection(ini, state.psu);
    Settings defaults = defaultSettings();
    readFields(ini, settingsFields(state.settings), settingsFields(defaults));
}

void SaveSettings(const ProgramState &state) {
    IniFile ini = IniFile::load(settingsPath(state));
    writePsuSection(ini, state.psu);
    // The list needs pointers to non-const members and state is const, so the fields are bound to
    // a copy.
    Settings copy = state.settings;
    writeFields(ini, settingsFields(copy));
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
    // Read in two passes, since the fallback of the third value is known only after the first two
    // have been read.
    SettingFields fields = autoTestFields(limits);
    SettingFields fallback = autoTestFields(defaults);
    // t_max_power defaults to the sum of the two values just read.
    readFields(ini, {fields[0], fields[1]}, {fallback[0], fallback[1]});
    // With 300 and 250 read, the default becomes 550. The sum is formed as int and capped: 40000 +
    // 30000 gives 65535, where a bare cast would wrap to 4464. fallback points at defaults, so it
    // picks up this value without being rebuilt.
    defaults.t_max_power = static_cast<uint16_t>(
        std::min<int>(limits.l_max_power + limits.h_max_power, std::numeric_limits<uint16_t>::max()));
    // Both lists lose the same two entries, which keeps each remaining field beside its own
    // default.
    fields.erase(fields.begin(), fields.begin() + 2);
    fallback.erase(fallback.begin(), fallback.begin() + 2);
    readFields(ini, fields, fallback);

    const auto values = autoTestValues(limits);
    for (size_t i = 0; i < values.size(); ++i)
        program.controls.setText(autoTestBox(i), QString::number(*values[i]));
}

void SaveAutoTestSettings(Program &program) {
    AutoTestLimits &limits = program.state.settings.autoTest;
    const auto values = autoTestValues(limits);
    for (size_t i = 0; i < values.size(); ++i) {
        const QString text = program.controls.text(autoTestBox(i));
        // An empty box keeps the value already in memory, and that value is what gets written to
        // the file.
        if (text.isEmpty()) continue;
        const int32_t value = toInt32(text);
        // The text may be a valid 32-bit number and still not fit the member: without this test
        // 70000 would be stored as 4464 and -1 as 65535.
        if (value < 0 || value > std::numeric_limits<uint16_t>::max())
            throw ConversionError(invalidIntegerText(text));
        *values[i] = static_cast<uint16_t>(value);
    }
    // The file is touched only after the boxes have been converted, so a bad entry throws before
    // anything is written.
    IniFile ini = IniFile::load(settingsPath(program.state));
    writeFields(ini, autoTestFields(limits));
    ini.save();
}

} // namespace korvane
