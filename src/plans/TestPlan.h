#pragma once
#include "platform/IniFile.h"
#include "settings/PsuProperties.h"
#include "settings/SettingFields.h"
#include "settings/Settings.h"
#include "unit/PlusLevels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// One value a plan holds, under the names its field gives it.
struct PlanValue {
    QString section;
    QString key;
    QString text;
};

// Why a plan file is refused: its path, the line (0 for the file as a whole) and the reason.
struct PlanFault {
    QString path;
    int line = 0;
    QString reason;
};
QString planFaultText(const PlanFault &fault); // "plans/a.ini:12: ..." or "plans/a.ini: ..."

// What a model decides: its ratings, test parameters, tests, limits and verdict rules, in the
// sections and written forms of settings.ini, and its own name, revision, codes and efficiency.
struct TestPlan {
    QString path;
    QString name;
    QString revision;
    QStringList codes; // scanned texts that select the plan
    // The level a unit must reach; none for the level to be reported only.
    std::optional<PlusLevel> requiredEfficiency;
    std::vector<PlanValue> values; // in the order of planFields
    QString fingerprint;           // SHA-256 of canonicalPlanText, hex

    bool holds(const QString &section, const QString &key) const;
    bool holdsSection(const QString &section) const;
    bool selectedBy(const QString &code) const;
    QString shortFingerprint() const { return fingerprint.left(12); }
};

// The fields a plan may hold: section PSU but SN, ATS, Sequence, Tresholds and Verdicts.
SettingFields planFields(PsuProperties &psu, Settings &settings);

struct PlanReading {
    std::optional<TestPlan> plan; // none when any fault was found
    QList<PlanFault> faults;
};
// Every fault of the file is named; a plan with one is refused whole.
PlanReading readPlan(const QString &path);
PlanReading readPlan(const IniFile &ini);

// The plan's values over the stand's own; what it leaves out stays as it was.
void applyPlan(const TestPlan &plan, PsuProperties &psu, Settings &settings);

// The plan the stand runs by, and the stand's own values of the keys it holds, which come back
// when it is left and are what settings.ini keeps meanwhile.
struct ActivePlan {
    TestPlan plan;
    PsuProperties standPsu;
    Settings standSettings;
};
// The keys the plan holds back to the stand's own values.
void restoreStandValues(const ActivePlan &active, PsuProperties &psu, Settings &settings);

// "PX-500, revision B"; the Report page's line adds the short fingerprint.
QString planTitle(const TestPlan &plan);
QString planLine(const TestPlan &plan); // "PX-500, revision B (fingerprint 3f2a9c0d1b7e)"
QString noPlanText();                   // the line without a plan
// The settings dialog's note while a plan is active.
QString planHoldsText(const TestPlan &plan);

// The plan in one written form, whatever the file's comments, order, case of names or spelling
// of numbers, so equal content has one fingerprint.
QByteArray canonicalPlanText(const TestPlan &plan);

} // namespace korvane
