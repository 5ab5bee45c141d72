/*
 * Puts check results and verdicts into words and reduces a list of check rows to one verdict. A
 * failed row outweighs a missing one, and a missing one outweighs any number of passes.
 */
#include "unit/UnitReport.h"

#include "unit/UnitChecks.h"

#include <algorithm>

namespace korvane {

QString checkResultText(CheckResult result) {
    switch (result) {
    case CheckResult::Pass:
        return QStringLiteral("PASS");
    case CheckResult::Fail:
        return QStringLiteral("FAIL");
    // Leaves the switch to share the final return, so a value outside the enum also reads as not
    // run.
    case CheckResult::NotRun:
        break;
    }
    return QStringLiteral("NOT RUN");
}

QString unitVerdictText(UnitVerdict verdict) {
    switch (verdict) {
    case UnitVerdict::Pass:
        return QStringLiteral("PASS");
    case UnitVerdict::Fail:
        return QStringLiteral("FAIL");
    case UnitVerdict::Incomplete:
        break;
    }
    return QStringLiteral("INCOMPLETE");
}

QString CheckRow::resultText() const {
    return checkResultText(result);
}

QStringList CheckRow::cells() const {
    return {test, name, limit, measured, resultText()};
}

QString ratedPowerText(uint16_t watts) {
    return watts > 0 ? QStringLiteral("%1 W").arg(watts) : QStringLiteral("not set");
}

QString UnitReport::verdictText() const {
    return unitVerdictText(verdict);
}

QString UnitReport::verdictLine() const {
    return reason.isEmpty() ? verdictText() : verdictText() + QStringLiteral(": ") + reason;
}

UnitVerdict unitVerdictOf(const std::vector<CheckRow> &checks, bool requireSwitching) {
    const auto has = [&](auto predicate) { return std::any_of(checks.begin(), checks.end(), predicate); };
    // Asked first, so a known failure is reported even when other checks never ran.
    if (has([](const CheckRow &r) { return r.result == CheckResult::Fail; })) return UnitVerdict::Fail;
    if (has([requireSwitching](const CheckRow &r) {
            // Switching rows that were not run are ignored unless required; they are recognised by
            // their test name, PsuTestName, so rows must carry exactly that text.
            return r.result == CheckResult::NotRun && (requireSwitching || r.test != PsuTestName);
        }))
        return UnitVerdict::Incomplete;
    return UnitVerdict::Pass;
}

} // namespace korvane
