/*
 * Reads a plan file into a TestPlan, puts its values over the stand's settings and brings the
 * stand's own values back. The fields from planFields drive all three: they say which sections and
 * keys a plan may hold, and through them each text is checked, read and written in one form.
 * readPlan goes through the whole file to gather its faults, and builds the values and the
 * fingerprint only when there are none. Names of sections and keys compare without regard to case,
 * codes with it.
 */
#include "plans/TestPlan.h"

#include "settings/PsuProfile.h"
#include "settings/SettingsDescription.h"
#include "unit/ParameterTable.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

namespace korvane {

namespace {

const QString PlanSection = QStringLiteral("Plan");

bool same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The result points into `fields`, which must outlive it and stay unchanged; null when no field
// has that name.
const SettingField *findField(const SettingFields &fields, const QString &section, const QString &key) {
    for (const SettingField &field : fields)
        if (same(field.section, section) && same(field.key, key)) return &field;
    return nullptr;
}

// Derived from the fields, so a section that planFields gains is accepted here without a change.
bool isPlanSection(const SettingFields &fields, const QString &section) {
    if (same(section, PlanSection)) return true;
    for (const SettingField &field : fields)
        if (same(field.section, section)) return true;
    return false;
}

// "A1, ,B2," gives A1 and B2. Empty pieces are dropped, so a plan read from a file is never
// selected by an empty scan.
QStringList codesOf(const QString &text) {
    QStringList codes;
    for (const QString &code : text.split(QLatin1Char(',')))
        if (!code.trimmed().isEmpty()) codes << code.trimmed();
    return codes;
}

// Takes one [Plan] key into the plan, or says why not.
QString takePlanKey(TestPlan &plan, const QString &key, const QString &value) {
    if (same(key, QStringLiteral("Name"))) {
        plan.name = value;
    } else if (same(key, QStringLiteral("Revision"))) {
        plan.revision = value;
    } else if (same(key, QStringLiteral("Codes"))) {
        plan.codes = codesOf(value);
    } else if (same(key, QStringLiteral("RequiredEfficiency"))) {
        // An empty value is no fault: the level stays unset and the plan requires none.
        if (value.isEmpty()) return {};
        plan.requiredEfficiency = plusLevelOf(value);
        if (!plan.requiredEfficiency)
            return QStringLiteral("RequiredEfficiency \"%1\" is not an 80 PLUS level").arg(value);
    } else {
        return QStringLiteral("[Plan] has no key %1").arg(key);
    }
    return {};
}

} // namespace

QString planFaultText(const PlanFault &fault) {
    return fault.line > 0 ? QStringLiteral("%1:%2: %3").arg(fault.path).arg(fault.line).arg(fault.reason)
                          : QStringLiteral("%1: %2").arg(fault.path, fault.reason);
}

bool TestPlan::holds(const QString &section, const QString &key) const {
    for (const PlanValue &value : values)
        if (same(value.section, section) && same(value.key, key)) return true;
    return false;
}

bool TestPlan::holdsSection(const QString &section) const {
    for (const PlanValue &value : values)
        if (same(value.section, section)) return true;
    return false;
}

// Codes were trimmed when read, so the scan is trimmed to match. Case counts: "ab1" does not
// select a plan with the code "AB1".
bool TestPlan::selectedBy(const QString &code) const {
    return codes.contains(code.trimmed(), Qt::CaseSensitive);
}

// The fields read and write the two objects passed in, which must outlive them. Their order, PSU,
// auto test, then the chosen settings, decides the order of a plan's values and so its
// fingerprint, and restoreStandValues relies on two calls giving the same order.
SettingFields planFields(PsuProperties &psu, Settings &settings) {
    SettingFields fields;
    // The serial number is the unit's, never the model's.
    for (const SettingField &field : psuFields(psu))
        if (!same(field.key, QStringLiteral("SN"))) fields.push_back(field);
    for (const SettingField &field : autoTestFields(settings.autoTest))
        fields.push_back(field);
    for (const SettingField &field : settingsFields(settings))
        if (same(field.section, QStringLiteral("Sequence")) ||
            same(field.section, QStringLiteral("Tresholds")) ||
            same(field.section, QStringLiteral("Verdicts")))
            fields.push_back(field);
    return fields;
}

PlanReading readPlan(const QString &path) {
    // IniFile::load takes a missing file for an empty one, so without this check the faults would
    // be a missing Name and Revision instead of the missing file.
    if (!QFileInfo(path).isFile()) return {std::nullopt, {{path, 0, QStringLiteral("no such file")}}};
    return readPlan(IniFile::load(path));
}

PlanReading readPlan(const IniFile &ini) {
    PlanReading reading;
    const auto fault = [&](int line, const QString &reason) {
        reading.faults.append({ini.path(), line, reason});
    };
    if (ini.unreadable()) {
        fault(0, QStringLiteral("Unable to read %1").arg(ini.path()));
        return reading;
    }
    // Scratch objects behind the fields: values are read into them and written out again without
    // touching the stand's settings.
    PsuProperties psu;
    Settings settings;
    const SettingFields fields = planFields(psu, settings);
    TestPlan plan;
    plan.path = ini.path();
    QHash<QString, int> seen; // "section/key" in lower case, to its first line
    // Holds pointers into `fields`, so that list must not change from here on.
    std::vector<std::pair<const SettingField *, QString>> taken;
    for (const IniFile::Entry &entry : ini.entries()) {
        switch (entry.kind) {
        case IniFile::Entry::Kind::Stray:
            // A fault does not end the loop, so the operator sees everything to correct in one
            // reading.
            fault(entry.line,
                  QStringLiteral("\"%1\" is neither a [section] nor a key=value line").arg(entry.value));
            continue;
        case IniFile::Entry::Kind::Section:
            if (!isPlanSection(fields, entry.section))
                fault(entry.line, QStringLiteral("a plan holds no section [%1]").arg(entry.section));
            continue;
        case IniFile::Entry::Kind::Key:
            break;
        }
        // Keys above the first section line arrive with an empty section name.
        if (entry.section.isEmpty()) {
            fault(entry.line, QStringLiteral("%1 is outside any section").arg(entry.key));
            continue;
        }
        if (!isPlanSection(fields, entry.section)) continue; // the section's line is refused already
        // Lower case makes "[PSU] Power" and "[psu] POWER" one key. It also catches a key repeated
        // in a second block of the same section.
        const QString id = (entry.section + QLatin1Char('/') + entry.key).toLower();
        if (const auto first = seen.constFind(id); first != seen.cend()) {
            fault(entry.line, QStringLiteral("[%1] %2 is given twice (first on line %3)")
                                  .arg(entry.section, entry.key)
                                  .arg(*first));
            continue;
        }
        seen.insert(id, entry.line);
        if (same(entry.section, PlanSection)) {
            if (const QString reason = takePlanKey(plan, entry.key, entry.value); !reason.isEmpty())
                fault(entry.line, reason);
            continue;
        }
        const SettingField *field = findField(fields, entry.section, entry.key);
        if (!field) {
            fault(entry.line,
                  same(entry.key, QStringLiteral("SN")) && same(entry.section, QStringLiteral("PSU"))
                      ? QStringLiteral("[PSU] SN belongs to the unit, not to its plan")
                      : QStringLiteral("[%1] has no key %2").arg(entry.section, entry.key));
            continue;
        }
        // Checked before the text is kept, so the reading further down meets only texts its field
        // accepts.
        if (const QString reason = refusalOf(*field, entry.value); !reason.isEmpty()) {
            fault(entry.line, QStringLiteral("[%1] %2: %3").arg(field->section, field->key, reason));
            continue;
        }
        taken.emplace_back(field, entry.value);
    }
    if (plan.name.isEmpty()) fault(0, QStringLiteral("[Plan] Name is missing"));
    if (plan.revision.isEmpty()) fault(0, QStringLiteral("[Plan] Revision is missing"));
    // No half-built plan leaves here: with any fault `reading.plan` stays empty.
    if (!reading.faults.isEmpty()) return reading;

    // Each value in its written form, so "0100" and "100" are one plan.
    for (const SettingField &field : fields)
        for (const auto &[which, text] : taken)
            if (which == &field) {
                // Through the scratch object and back gives the field's own written form. As the
                // outer loop runs over the fields, the values come in field order, whatever order
                // the file has.
                readFieldText(text, field, field);
                plan.values.push_back({field.section, field.key, fieldText(field)});
            }
    // Last, because the hash covers the values collected above. The path is not in the hashed
    // text, so a renamed or moved file keeps its fingerprint.
    plan.fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(canonicalPlanText(plan), QCryptographicHash::Sha256).toHex());
    reading.plan = std::move(plan);
    return reading;
}

// A value whose name matches no field is passed over; one that readPlan produced has its field.
void applyPlan(const TestPlan &plan, PsuProperties &psu, Settings &settings) {
    const SettingFields fields = planFields(psu, settings);
    for (const PlanValue &value : plan.values)
        if (const SettingField *field = findField(fields, value.section, value.key))
            readFieldText(value.text, *field, *field);
}

void restoreStandValues(const ActivePlan &active, PsuProperties &psu, Settings &settings) {
    // Copies, because planFields needs objects it may write to and `active` is const.
    PsuProperties standPsu = active.standPsu;
    Settings standSettings = active.standSettings;
    const SettingFields stand = planFields(standPsu, standSettings);
    const SettingFields fields = planFields(psu, settings);
    // Both lists come from planFields, so index i is the same field in each. Only keys the plan
    // holds go back; a change made meanwhile to any other setting remains.
    for (size_t i = 0; i < fields.size(); ++i)
        if (active.plan.holds(fields[i].section, fields[i].key))
            readFieldText(fieldText(stand[i]), fields[i], fields[i]);
}

QString planTitle(const TestPlan &plan) {
    return QStringLiteral("%1, revision %2").arg(plan.name, plan.revision);
}

QString planLine(const TestPlan &plan) {
    return QStringLiteral("%1 (fingerprint %2)").arg(planTitle(plan), plan.shortFingerprint());
}

QString noPlanText() {
    return QStringLiteral("none: the stand's own settings judge");
}

QString planHoldsText(const TestPlan &plan) {
    return QStringLiteral("Test plan %1 holds the greyed values; change them in its file %2.")
        .arg(planTitle(plan), QFileInfo(plan.path).fileName());
}

// Names come from the fields and values are already in written form, so the file's spelling does
// not show. A change to this layout changes the fingerprints, and those recorded earlier would no
// longer match.
QByteArray canonicalPlanText(const TestPlan &plan) {
    QString text = QStringLiteral("[Plan]\nName=%1\nRevision=%2\nCodes=%3\nRequiredEfficiency=%4\n")
                       .arg(plan.name, plan.revision, plan.codes.join(QLatin1Char(',')),
                            plan.requiredEfficiency ? plusLevelName(*plan.requiredEfficiency) : QString());
    QString section;
    for (const PlanValue &value : plan.values) {
        // The assignment inside arg remembers the section just written, so its heading comes once
        // for a run of values that share it.
        if (value.section != section) text += QStringLiteral("[%1]\n").arg(section = value.section);
        text += QStringLiteral("%1=%2\n").arg(value.key, value.text);
    }
    return text.toUtf8();
}

} // namespace korvane
