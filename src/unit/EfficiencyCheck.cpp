#include "unit/EfficiencyCheck.h"

#include "core/FormatFixed.h"
#include "unit/PlusLevels.h"

#include <algorithm>

namespace korvane {

namespace {

PlusLevel requiredLevel(const UnitInput &in) {
    return std::max(in.requiredEfficiency.value_or(PlusLevel::Standard), PlusLevel::Standard);
}

// The table with the mains voltage that chose it, so a reader can check the choice.
QString efficiencyLimit(MainsTable table, PlusLevel level, std::optional<double> mainsVolts,
                        double minPowerFactor) {
    const auto need = plusRequirement(table, level);
    const QString mains = mainsVolts
                              ? QStringLiteral(" (mains %1 V measured)").arg(FormatFixed(*mainsVolts, 7, 1))
                              : QStringLiteral(" (mains not measured)");
    // Titanium asks at 10 % load too.
    const QString loads =
        need[0] > 0
            ? QStringLiteral("%1 / %2 / %3 / %4 % at 10 / 20 / 50 / 100 % load")
                  .arg(need[0])
                  .arg(need[1])
                  .arg(need[2])
                  .arg(need[3])
            : QStringLiteral("%1 / %2 / %3 % at 20 / 50 / 100 % load").arg(need[1]).arg(need[2]).arg(need[3]);
    return QStringLiteral("%1, %2: %3; PF \u2265 %4 at 50 %")
        .arg(plusLevelName(level), mainsTableName(table) + mains, loads, FormatFixed(minPowerFactor, 7, 2));
}

// What a PFC run read at the load points of the rated power.
struct EfficiencyReading {
    // One entry for each of PlusLoadPercents, empty where the run gave no value for that load.
    LoadValues efficiency;
    std::optional<double> powerFactor; // at 50 %
    int impossible = 0;                // steps with an efficiency above 100 % or a PF above 1
};

EfficiencyReading readEfficiency(const UnitInput &in, const TestRun &run, const TestResultStore &values) {
    EfficiencyReading reading;
    std::vector<std::pair<int, double>> efficiency, powerFactor;
    for (int k = 0; k < SeriesPoints; ++k) {
        if (!run.converted(k, pfcField::PowerFactor)) continue;
        const PfcPoint &p = values.PfcResults[static_cast<size_t>(k)];
        const bool hasEfficiency = run.converted(k, pfcField::Efficiency);
        if (p.PowerFactor > 100 || (hasEfficiency && p.Efficiency > 100)) {
            ++reading.impossible;
            continue;
        }
        if (hasEfficiency) efficiency.emplace_back(k, p.Efficiency);
        powerFactor.emplace_back(k, p.PowerFactor / 100.0);
    }
    // Step k carries (k + 1) / steps of the run's total power; p % of the rated power is at
    // step position p * rated * steps / (100 * total).
    const int64_t den = 100 * int64_t(run.parameters.totalPower);
    const auto at = [&](const auto &points, int percent) {
        return valueAtStep(points, int64_t(percent) * in.ratedPower * run.parameters.steps, den);
    };
    for (size_t i = 0; i < reading.efficiency.size(); ++i)
        reading.efficiency[i] = at(efficiency, PlusLoadPercents[i]);
    reading.powerFactor = at(powerFactor, 50);
    return reading;
}

// A measured point below the lowest level fails at once; one the run did not reach leaves the
// check open.
CheckResult efficiencyResult(MainsTable table, PlusLevel level, const EfficiencyReading &reading,
                             double minPf) {
    const auto need = plusRequirement(table, level);
    const std::optional<double> &pf = reading.powerFactor;
    bool below = reading.impossible > 0 || (pf && *pf < minPf), missing = !pf;
    for (size_t i = 0; i < need.size(); ++i) {
        if (need[i] == 0) continue;
        if (!reading.efficiency[i])
            missing = true;
        else if (*reading.efficiency[i] < need[i])
            below = true;
    }
    return below ? CheckResult::Fail : missing ? CheckResult::NotRun : CheckResult::Pass;
}

QString efficiencyText(const EfficiencyReading &reading, PlusLevel level) {
    const QString none = QStringLiteral("\u2013");
    QStringList parts;
    for (size_t i = 0; i < reading.efficiency.size(); ++i) {
        const std::optional<double> &eff = reading.efficiency[i];
        parts << QStringLiteral("%1 %: %2")
                     .arg(PlusLoadPercents[i])
                     .arg(eff ? FormatFixed(*eff, 7, 1) + " %" : none);
    }
    const std::optional<double> &pf = reading.powerFactor;
    parts << QStringLiteral("PF at 50 %: %1").arg(pf ? FormatFixed(*pf, 7, 2) : none);
    QString text = parts.join(QStringLiteral(", ")) + QStringLiteral("; level ") + plusLevelName(level);
    if (reading.impossible > 0)
        text += QStringLiteral("; %1 steps impossible (efficiency above 100 % or PF above 1)")
                    .arg(reading.impossible);
    return text;
}

// The zero cases come first because no load position can be worked out from them. A rated power
// above the total puts the 100 % point past the last step: 600 against 500 with 10 steps gives
// position 12.
QString notRunReason(const UnitInput &in, const TestRun &run) {
    if (run.parameters.steps == 0) return QStringLiteral("; the run's steps are 0");
    if (run.parameters.totalPower == 0) return QStringLiteral("; the run's total power is 0");
    if (in.ratedPower > run.parameters.totalPower)
        return QStringLiteral("; the run did not reach every load point");
    return QStringLiteral("; a load point lies between steps that were not both measured");
}

void addMeasurements(const EfficiencyReading &reading, MainsTable table, PlusLevel level, double minPf,
                     UnitReport &report) {
    const auto need = plusRequirement(table, level);
    const QString pfc = testName(TestKind::Pfc);
    for (size_t i = 0; i < reading.efficiency.size(); ++i)
        if (reading.efficiency[i])
            report.measurements.push_back(
                {pfc, QStringLiteral("Efficiency at %1 %").arg(PlusLoadPercents[i]), *reading.efficiency[i],
                 need[i] > 0 ? std::optional<double>(need[i]) : std::nullopt, 100.0, "%"});
    if (reading.powerFactor)
        report.measurements.push_back(
            {pfc, QStringLiteral("Power factor at 50 %"), *reading.powerFactor, minPf, 1.0, ""});
}

} // namespace

void efficiencyRow(const UnitInput &in, const TestRun &run, const TestResultStore &values,
                   UnitReport &report) {
    const MainsTable table = mainsTableFor(run.mainsVolts);
    // The limit as it reads in the file, not the float nearest to it.
    const double minPf = QString::number(in.settings.verdicts.MinPowerFactor, 'g', 7).toDouble();
    const PlusLevel level = requiredLevel(in);
    CheckRow row{testName(TestKind::Pfc), QStringLiteral("Efficiency and 80 PLUS level"),
                 efficiencyLimit(table, level, run.mainsVolts, minPf), QString(), CheckResult::NotRun};
    if (in.ratedPower == 0) {
        row.measured = noRatedPowerText();
        report.checks.push_back(row);
        return;
    }
    // Each step's load follows from the step count: a guess would read efficiency at wrong loads.
    // Without the start frame only the stand's end says how many steps the sweep had.
    if (!run.parametersKnown && !run.fromFile && run.state != RunState::Ended) {
        row.measured = QStringLiteral("the load of each step is not known: the start was not seen and the "
                                      "stand did not end the sweep");
        report.checks.push_back(row);
        return;
    }
    const EfficiencyReading reading = readEfficiency(in, run, values);
    row.measured = efficiencyText(reading, highestPlusLevel(table, reading.efficiency));
    row.result = efficiencyResult(table, level, reading, minPf);
    if (row.result == CheckResult::NotRun) row.measured += notRunReason(in, run);
    if (!run.mainsVolts)
        row.measured += QStringLiteral("; mains voltage unknown, assumed ") + mainsTableName(table);
    report.checks.push_back(row);
    addMeasurements(reading, table, level, minPf, report);
}

} // namespace korvane
