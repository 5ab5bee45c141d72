#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

enum class CheckResult { Pass, Fail, NotRun };
enum class UnitVerdict { Pass, Fail, Incomplete };

// One line of the unit's checks, as the Report page, the files and the history show it.
struct CheckRow {
    QString test;     // "KHX", "PFC", "Noise", "+5Vstb", "PSU"
    QString name;     // "Cross-load regulation +12V1", ...
    QString limit;    // the limit as text
    QString measured; // what the unit did, as text
    CheckResult result = CheckResult::NotRun;

    QString resultText() const;
    // The row's columns as the page, the files and the history list them: test, check, limit,
    // measured, result.
    QStringList cells() const;
    bool operator==(const CheckRow &) const = default;
};

// A number a check judged, with the limits that applied (none where a side has no limit), so
// analysis never parses the rows' text.
struct Measurement {
    QString test; // as CheckRow::test
    QString name; // "+12V1 lowest voltage", "Efficiency at 20 %", ...
    double value = 0;
    std::optional<double> low, high;
    QString unit; // "V", "%", "mV", "ms"
    bool operator==(const Measurement &) const = default;
};

struct UnitReport {
    UnitVerdict verdict = UnitVerdict::Incomplete;
    QString reason; // what made the verdict beyond the rows ("aborted by the operator at KHX test")
    std::vector<CheckRow> checks;
    std::vector<Measurement> measurements;

    QString verdictText() const;
    // The verdict with its reason where it has one: "INCOMPLETE: aborted by the operator at ...".
    QString verdictLine() const;
    bool operator==(const UnitReport &) const = default;
};

QString checkResultText(CheckResult result);  // "PASS", "FAIL", "NOT RUN"
QString unitVerdictText(UnitVerdict verdict); // "PASS", "FAIL", "INCOMPLETE"
QString ratedPowerText(uint16_t watts);       // "550 W"; "not set" for 0

// FAIL when a check fails; INCOMPLETE when none fails but a check did not run (the PSU's
// switching times only when they are required: a floor that does not switch the PSU on the stand
// never gets them); PASS otherwise.
UnitVerdict unitVerdictOf(const std::vector<CheckRow> &checks, bool requireSwitching = true);

} // namespace korvane
