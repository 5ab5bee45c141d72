/*
 * Describes the keys of the settings record as a flat list of fields, each tying a section and key
 * to a pointer into the record and, where there is one, to a dialog control. Reading, writing and
 * the dialog can then work from one list. The calibration and threshold parts are built by
 * functions of their own, and settingsFields joins them with the rest. The fields own no values,
 * so the record must outlive the list and stay where it is. The order must not depend on the
 * record's contents, because a list over defaults is matched to it by index.
 */
#include "settings/SettingsDescription.h"

#include "core/ControlNames.h"

namespace korvane {

namespace {

namespace dialog = names::settingsDialog;
using Form = SettingField::Form;
using Page = DialogField::Page;
using Kind = DialogField::Kind;

QString key(const char *name, int number) {
    return QString::fromLatin1(name) + QString::number(number);
}

// Takes the field by value and returns it with its dialog part filled in, so a field can be
// described in one expression.
SettingField shown(SettingField field, DialogField dialog) {
    field.dialog = std::move(dialog);
    return field;
}

} // namespace

// Lists the stand's calibration values, each with the slot it has on the stand, or -1 for none.
// The slot is set apart from the list order: AREF comes before MDAC in the list but has the slot
// after it.
SettingFields calibrationFields(StandCalibration &c) {
    const QString section = QStringLiteral("Stand");
    SettingFields f;
    // Every calibration value but MDAC has an edit named after its key, in two columns.
    const auto edit = [&](const QString &name, auto *value, int column, int slot) {
        // Control name and caption both derive from the key: "M3V3" gives the edit "M3V3Edit" and
        // the caption "M3V3:".
        SettingField field = shown({section, name, value}, {.page = Page::Stand,
                                                            .name = name + QStringLiteral("Edit"),
                                                            .caption = name + ':',
                                                            .column = column});
        field.slot = slot;
        f.push_back(field);
    };
    // With 11 channels, the M values take slots 0 to 10 and the C values below take 11 to 21.
    for (int n = 1; n <= ChannelCount; ++n)
        edit('M' + calibrationRail(n), &c.M[size_t(n - 1)], 0, n - 1);
    for (int n = 1; n <= ChannelCount; ++n)
        edit('C' + calibrationRail(n), &c.C[size_t(n - 1)], 1, ChannelCount + n - 1);
    // MT1 to MT3 follow in slots 22 to 24. MT4 has a key and an edit but no slot.
    for (int n = 1; n <= 4; ++n)
        edit(key("MT", n), &c.MT[size_t(n - 1)], 0, n < 4 ? 2 * ChannelCount + n - 1 : -1);
    edit(QStringLiteral("AREF"), &c.AREF, 1, MdacSlot + 1);
    edit(QStringLiteral("FADC"), &c.FADC, 1, -1);
    edit(QStringLiteral("FCPU"), &c.FCPU, 1, -1);
    edit(QStringLiteral("FMCK"), &c.FMCK, 1, -1);
    // The list's first entry stands for 0, so the entry index is the value itself; a stored number
    // other than 0 or 1 reads as the default.
    SettingField mdac = shown({section, QStringLiteral("MDAC"), &c.MDAC, Form::Plain, 0, 1},
                              {.page = Page::Stand,
                               .kind = Kind::ListIndex,
                               .name = dialog::MdacList,
                               .caption = QStringLiteral("MDAC_SELECT:")});
    mdac.slot = MdacSlot;
    f.push_back(mdac);
    return f;
}

// Four fields for one channel, with the channel number in the key: channel 3 gives Vmin3, Vmax3,
// Imax3 and Nmax3. The section name is written here as stored; another spelling would not find the
// saved limits.
SettingFields thresholdFields(ChannelThreshold &t, int channel) {
    const QString section = QStringLiteral("Tresholds");
    const auto field = [&](const char *name, auto *value, Form form, const char *caption) {
        const QString k = key(name, channel);
        // The edits are named like the keys.
        return shown(
            {section, k, value, form},
            {.page = Page::Thresholds, .name = k, .caption = QString::fromLatin1(caption), .resets = true});
    };
    // A whole number in general float form is the plain integer.
    return {field("Vmin", &t.Vmin, Form::GeneralFloat, "Vmin, V:"),
            field("Vmax", &t.Vmax, Form::GeneralFloat, "Vmax, V:"),
            field("Imax", &t.Imax, Form::GeneralFloat, "Imax, A:"),
            field("Nmax", &t.Nmax, Form::Plain, "Nmax, mV:")};
}

// Builds the whole list, section by section. Each call over a Settings record gives the same keys
// in the same order, which readFields needs to match live fields with their defaults.
SettingFields settingsFields(Settings &s) {
    SettingFields f;
    // The helpers below capture this variable by reference, so assigning a new name moves them to
    // the next section. That is how colour() files GUIColor1 under General and, later, Color1
    // under Graph. Each assignment must therefore come before the fields of its section.
    QString section = QStringLiteral("General");
    // Colours are 24-bit; anything wider is not a colour.
    const auto colour = [&f, &section](const QString &name, ColourValue *value, Page page,
                                       const QString &box) {
        f.push_back(shown({section, name, value, Form::Plain, 0, 0xFFFFFF},
                          {.page = page, .kind = Kind::Colour, .name = box, .resets = true}));
    };
    f.push_back(shown({section, "WriteLog", &s.WriteLog},
                      {.page = Page::General, .kind = Kind::Check, .name = dialog::cbEnableLog}));
    // "Default" has always put 0.80 here, two decimals.
    f.push_back(shown({section, "LVRatio", &s.LVRatio}, {.page = Page::General,
                                                         .name = dialog::LVRatioEdit,
                                                         .resets = true,
                                                         .resetText = QStringLiteral("0.80")}));
    // The minimum binds the dialog only. No min or max is set, so a stored 5 is read as 5 by
    // readFields, while the same 5 typed into the dialog is refused with the text of
    // pollIntervalTooShortText.
    f.push_back(shown({section, "GVTimeout", &s.GVTimeout}, {.page = Page::General,
                                                             .name = dialog::GVTimerEdit,
                                                             .least = MinPollIntervalMs,
                                                             .refuseBelow = pollIntervalTooShortText}));
    for (int n = 1; n <= 3; ++n)
        colour(key("GUIColor", n), &s.GUIColor[size_t(n - 1)], Page::General, dialog::guiColourBox(n));
    // Fields without a dialog part keep Page::None: they are read and written like the others but
    // name no control.
    f.push_back({section, "TestIdleTimeout", &s.TestIdleTimeout});
    f.push_back({section, "Operator", &s.Operator});
    f.push_back({section, "LogSentFrames", &s.LogSentFrames});
    f.push_back({section, "LogUnitEntries", &s.LogUnitEntries});

    section = QStringLiteral("Connection");
    // The value may be a number or a text, since the variant takes its type from the pointer. The
    // list's entries do not limit reading: a Speed that is not in the list is still kept.
    const auto list = [&f, &section](const char *name, auto *value, QLatin1StringView box) {
        f.push_back(shown({section, QString::fromLatin1(name), value},
                          {.page = Page::Connection, .kind = Kind::ListText, .name = box, .resets = true}));
    };
    // Port 0 has no device name; 1..255 all have one. The list offers COM1 and up.
    f.push_back(shown({section, "Port", &s.Port, Form::Plain, 1, 255}, {.page = Page::Connection,
                                                                        .kind = Kind::ListIndex,
                                                                        .name = dialog::PortList,
                                                                        .first = 1,
                                                                        .resets = true}));
    list("Speed", &s.Speed, dialog::PortSpeedList);
    list("DataBits", &s.DataBits, dialog::PortDataBitsList);
    list("Parity", &s.Parity, dialog::PortParityList);
    list("StopBits", &s.StopBits, dialog::PortStopbitsList);
    list("Hanshaking", &s.Hanshaking, dialog::PortHandshakingList);
    f.push_back(shown(
        {section, "Device", &s.Device},
        {.page = Page::Connection, .kind = Kind::EditableList, .name = dialog::DeviceList, .resets = true}));

    // These fields carry their own section, so the shared variable plays no part here, and the
    // same holds for the thresholds below.
    for (const SettingField &field : calibrationFields(s.calibration))
        f.push_back(field);

    section = QStringLiteral("Graph");
    // Only the shapes and sizes the dialog offers; others read as the default. The dialog raises
    // a size of 0 to 1, since dots of no size vanish; its "Default" has always put 2 there.
    f.push_back(
        shown({section, "DotShape", &s.DotShape, Form::Plain, 0, DotShapeCount - 1},
              {.page = Page::Graph, .kind = Kind::ListIndex, .name = dialog::DotShapeList, .resets = true}));
    const auto dotSize = [&f, &section](const char *name, uint8_t *value, QLatin1StringView edit) {
        // Sizes outside 1..9 are not clamped on reading: a stored 12 gives the default 5, not 9.
        f.push_back(shown({section, QString::fromLatin1(name), value, Form::Plain, MinDotSize, MaxDotSize},
                          {.page = Page::Graph,
                           .name = edit,
                           .least = MinDotSize,
                           .resets = true,
                           .resetText = QStringLiteral("2")}));
    };
    dotSize("DotWidth", &s.DotWidth, dialog::DWEdit);
    dotSize("DotHeight", &s.DotHeight, dialog::DHEdit);
    for (int n = 1; n <= GraphColourCount; ++n)
        colour(key("Color", n), &s.Color[size_t(n - 1)], Page::Graph, dialog::graphColourBox(n));

    for (int n = 1; n <= ChannelCount; ++n)
        for (const SettingField &field : thresholdFields(s.thresholds[size_t(n - 1)], n))
            f.push_back(field);

    section = QStringLiteral("Verdicts");
    VerdictLimits &v = s.verdicts;
    f.push_back({section, "PwrOkDelayMin", &v.PwrOkDelayMin});
    f.push_back({section, "PwrOkDelayMax", &v.PwrOkDelayMax});
    f.push_back({section, "HoldUpMin", &v.HoldUpMin});
    f.push_back({section, "MinPowerFactor", &v.MinPowerFactor, Form::FixedFloat});
    f.push_back({section, "RequireSwitching", &v.RequireSwitching});

    section = QStringLiteral("Sequence");
    SequenceSettings &q = s.sequence;
    f.push_back({section, "Khx", &q.Khx});
    f.push_back({section, "Pfc", &q.Pfc});
    f.push_back({section, "Noise", &q.Noise});
    f.push_back({section, "Stb", &q.Stb});
    f.push_back({section, "StopOnFail", &q.StopOnFail});
    f.push_back({section, "AutoRecord", &q.AutoRecord});

    // No password key, ever: libpq takes it from its password file or environment. The driver and
    // sslmode lists show words of their own, so the database page binds those two itself.
    section = QStringLiteral("Database");
    DatabaseSettings &d = s.database;
    // Returns just the dialog part, not a finished field, so that the port can add its minimum and
    // refusal text before use.
    const auto databaseEdit = [&](QLatin1StringView name, const char *caption) {
        return DialogField{
            .page = Page::Database, .name = name, .caption = QString::fromLatin1(caption), .resets = true};
    };
    f.push_back({section, "Driver", &d.Driver});
    f.push_back(shown({section, "Path", &d.Path}, databaseEdit(dialog::DatabasePathEdit, "SQLite file:")));
    f.push_back(shown({section, "Host", &d.Host},
                      databaseEdit(dialog::DatabaseHostEdit, "Server (host or socket folder):")));
    DialogField port = databaseEdit(dialog::DatabasePortEdit, "Port:");
    port.least = 1;
    port.refuseBelow = databasePortZeroText;
    // The range guards the file and least guards the dialog: a stored 0 reads as 5432, a typed 0
    // is refused. This Port is kept apart from the serial one by its section alone.
    f.push_back(shown({section, "Port", &d.Port, Form::Plain, 1, 65535}, port));
    f.push_back(shown({section, "Name", &d.Name}, databaseEdit(dialog::DatabaseNameEdit, "Database name:")));
    f.push_back(shown({section, "User", &d.User}, databaseEdit(dialog::DatabaseUserEdit, "User:")));
    f.push_back({section, "SslMode", &d.SslMode});
    return f;
}

} // namespace korvane
