#include "unit/UnitChecks.h"

#include "core/FormatFixed.h"
#include "unit/PlusLevels.h"

#include <cmath>

namespace korvane {

namespace {

const QString Ellipsis = QStringLiteral(" \u2026 ");

QString volts(double v) {
    return FormatFixed(v, 7, 3) + QStringLiteral(" V");
}
QString amps(double a) {
    return FormatFixed(a, 7, 3) + QStringLiteral(" A");
}
QString watts(double w) {
    return QString::number(std::lround(w)) + QStringLiteral(" W");
}
QString signedPercent(double d) {
    return (d > 0 ? QStringLiteral("+") : QString()) + FormatFixed(d, 7, 2) + QStringLiteral(" %");
}

CheckRow runRow(TestKind test, const std::optional<TestRun> &run) {
    CheckRow row{testName(test), QStringLiteral("Run"), QString(), QString(), CheckResult::NotRun};
    if (!run) {
        row.limit = QStringLiteral("all points");
        row.measured = QStringLiteral("not run");
        return row;
    }
    row.limit = QStringLiteral("%1 points").arg(run->expected);
    const QString count = QStringLiteral("%1 of %2 points").arg(run->received).arg(run->expected);
    switch (run->state) {
    case RunState::Running:
        row.measured = QStringLiteral("running, ") + count;
        break;
    case RunState::Ended:
        row.measured = count;
        break;
    case RunState::Interrupted:
        row.measured = QStringLiteral("interrupted after ") + count;
        break;
    case RunState::Stopped:
        row.measured = QStringLiteral("stopped after ") + count;
        break;
    case RunState::Loaded:
        row.measured = count + QStringLiteral(", from a file");
        break;
    }
    if (run->complete()) row.result = CheckResult::Pass;
    return row;
}

void crossLoadRows(const UnitInput &in, const TestRun &run, std::vector<CheckRow> &rows) {
    for (int c = 1; c <= ChannelCount; ++c) {
        const ChannelThreshold &t = in.settings.threshold(c);
        const double nominal = nominalVoltage(c);
        int measured = 0, outside = 0, worstAt = -1;
        double worst = 0;
        for (int n = 0; n < GridPoints; ++n) {
            if (!run.arrived.test(static_cast<size_t>(n))) continue;
            const float v = in.store.khx(c, n / GridColumns, n % GridColumns).Voltage;
            if (v == 0) continue; // not measured on this rail
            ++measured;
            if (v < t.Vmin || v > t.Vmax) ++outside;
            const double d = (static_cast<double>(v) - nominal) / nominal * 100;
            if (worstAt < 0 || std::abs(d) > std::abs(worst)) worst = d, worstAt = n;
        }
        if (measured == 0) continue; // a rail the PSU does not have
        rows.push_back({testName(TestKind::Khx), QStringLiteral("Cross-load regulation ") + railName(c),
                        volts(t.Vmin) + Ellipsis + volts(t.Vmax),
                        QStringLiteral("%1 of %2 points outside; worst %3 at %4")
                            .arg(outside)
                            .arg(measured)
                            .arg(signedPercent(worst), gridLoadText(run.parameters, worstAt)),
                        outside == 0 ? CheckResult::Pass : CheckResult::Fail});
    }
}

void noiseRows(const UnitInput &in, const TestRun &run, std::vector<CheckRow> &rows) {
    for (int c = 1; c <= ChannelCount; ++c) {
        const uint16_t limit = in.settings.threshold(c).Nmax;
        int highestAt = -1;
        uint16_t highest = 0;
        for (int n = 0; n < GridPoints; ++n) {
            if (!run.arrived.test(static_cast<size_t>(n))) continue;
            const uint16_t u = in.store.noise(c, n / GridColumns, n % GridColumns);
            if (u != 0 && (highestAt < 0 || u > highest)) highest = u, highestAt = n;
        }
        if (highestAt < 0) continue;
        rows.push_back(
            {testName(TestKind::Noise), QStringLiteral("Noise ") + railName(c),
             QStringLiteral("\u2264 %1 mV").arg(limit),
             QStringLiteral("highest %1 mV at %2").arg(highest).arg(gridLoadText(run.parameters, highestAt)),
             highest <= limit ? CheckResult::Pass : CheckResult::Fail});
    }
}

void standbyRow(const UnitInput &in, const TestRun &run, std::vector<CheckRow> &rows) {
    const ChannelThreshold &t = in.settings.threshold(3);
    int count = 0, outside = 0;
    const StbPoint *low = nullptr, *high = nullptr;
    for (int k = 0; k < SeriesPoints; ++k) {
        if (!run.arrived.test(static_cast<size_t>(k))) continue;
        const StbPoint &p = in.store.StbResults[static_cast<size_t>(k)];
        ++count;
        if (p.Voltage < t.Vmin || p.Voltage > t.Vmax) ++outside;
        if (!low || p.Voltage < low->Voltage) low = &p;
        if (!high || p.Voltage > high->Voltage) high = &p;
    }
    if (count == 0) return;
    rows.push_back(
        {testName(TestKind::Stb), QStringLiteral("+5Vstb regulation"),
         volts(t.Vmin) + Ellipsis + volts(t.Vmax),
         QStringLiteral("%1 of %2 steps outside; min %3 at %4, max %5 at %6")
             .arg(outside)
             .arg(count)
             .arg(volts(low->Voltage), amps(low->Current), volts(high->Voltage), amps(high->Current)),
         outside == 0 ? CheckResult::Pass : CheckResult::Fail});
}

QString efficiencyLimit(MainsTable table, double minPowerFactor) {
    const auto need = plusRequirement(table, PlusLevel::Standard);
    return QStringLiteral("80 PLUS, %1: %2 / %3 / %4 % at 20 / 50 / 100 % load; PF \u2265 %5 at 50 %")
        .arg(mainsTableName(table))
        .arg(need[1])
        .arg(need[2])
        .arg(need[3])
        .arg(FormatFixed(minPowerFactor, 7, 2));
}

// What a PFC run read at the load points of the rated power.
struct EfficiencyReading {
    LoadValues efficiency;
    std::optional<double> powerFactor; // at 50 %
};

EfficiencyReading readEfficiency(const UnitInput &in, const TestRun &run) {
    std::vector<std::pair<int, double>> efficiency, powerFactor;
    for (int k = 0; k < SeriesPoints; ++k)
        if (run.arrived.test(static_cast<size_t>(k))) {
            const PfcPoint &p = in.store.PfcResults[static_cast<size_t>(k)];
            efficiency.emplace_back(k, p.Efficiency);
            powerFactor.emplace_back(k, p.PowerFactor / 100.0);
        }
    // Step k carries (k + 1) / steps of the run's total power; p % of the rated power is at
    // step position p * rated * steps / (100 * total).
    const int64_t den = 100 * int64_t(run.parameters.totalPower);
    const auto at = [&](const auto &points, int percent) {
        return valueAtStep(points, int64_t(percent) * in.ratedPower * run.parameters.steps, den);
    };
    EfficiencyReading reading;
    for (size_t i = 0; i < reading.efficiency.size(); ++i)
        reading.efficiency[i] = at(efficiency, PlusLoadPercents[i]);
    reading.powerFactor = at(powerFactor, 50);
    return reading;
}

// A measured point below the lowest level fails at once; one the run did not reach leaves the
// check open.
CheckResult efficiencyResult(MainsTable table, const EfficiencyReading &reading, double minPf) {
    const auto need = plusRequirement(table, PlusLevel::Standard);
    const std::optional<double> &pf = reading.powerFactor;
    bool below = pf && *pf < minPf, missing = !pf;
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
    return parts.join(QStringLiteral(", ")) + QStringLiteral("; level ") + plusLevelName(level);
}

void efficiencyRow(const UnitInput &in, const TestRun &run, std::vector<CheckRow> &rows) {
    const MainsTable table = mainsTableFor(in.acVoltageText);
    // The limit as it reads in the file, not the float nearest to it.
    const double minPf = QString::number(in.settings.verdicts.MinPowerFactor, 'g', 7).toDouble();
    CheckRow row{testName(TestKind::Pfc), QStringLiteral("Efficiency and 80 PLUS level"),
                 efficiencyLimit(table, minPf), QString(), CheckResult::NotRun};
    if (in.ratedPower == 0) {
        row.measured = noRatedPowerText();
        rows.push_back(row);
        return;
    }
    const EfficiencyReading reading = readEfficiency(in, run);
    row.measured = efficiencyText(reading, highestPlusLevel(table, reading.efficiency));
    row.result = efficiencyResult(table, reading, minPf);
    if (row.result == CheckResult::NotRun)
        row.measured += QStringLiteral("; the run did not reach every load point");
    rows.push_back(row);
}

void psuRows(const UnitInput &in, std::vector<CheckRow> &rows) {
    const VerdictLimits &v = in.settings.verdicts;
    const auto row = [&](const QString &name, const QString &limit, std::optional<uint16_t> ms, bool pass) {
        rows.push_back({PsuTestName, name, limit,
                        ms ? QStringLiteral("%1 ms").arg(*ms) : QStringLiteral("not reported"),
                        !ms    ? CheckResult::NotRun
                        : pass ? CheckResult::Pass
                               : CheckResult::Fail});
    };
    const auto on = in.runs.pwrOkOnMs, off = in.runs.pwrOkOffMs;
    row(QStringLiteral("PWR_OK delay"),
        QStringLiteral("%1").arg(v.PwrOkDelayMin) + Ellipsis + QStringLiteral("%1 ms").arg(v.PwrOkDelayMax),
        on, on && *on >= v.PwrOkDelayMin && *on <= v.PwrOkDelayMax);
    row(QStringLiteral("Hold-up time"), QStringLiteral("\u2265 %1 ms").arg(v.HoldUpMin), off,
        off && *off >= v.HoldUpMin);
}

} // namespace

QString noRatedPowerText() {
    return QStringLiteral("Set the PSU's rated power in Settings \u2192 PSU Info to rate efficiency");
}

QString gridLoadText(const TestParameters &parameters, int n) {
    const int row = n / GridColumns, column = n % GridColumns;
    return watts(parameters.lowPower * (row + 1) / double(GridRows)) + QStringLiteral(" +3.3/+5, ") +
           watts(parameters.highPower * (column + 1) / double(GridColumns)) + QStringLiteral(" +12");
}

UnitReport ComputeUnitReport(const UnitInput &in) {
    UnitReport report;
    std::vector<CheckRow> &rows = report.checks;
    for (TestKind test : AllTests) {
        const std::optional<TestRun> &run = in.runs.run(test);
        rows.push_back(runRow(test, run));
        if (!run || run->received == 0) continue;
        switch (test) {
        case TestKind::Khx:
            crossLoadRows(in, *run, rows);
            break;
        case TestKind::Pfc:
            efficiencyRow(in, *run, rows);
            break;
        case TestKind::Noise:
            noiseRows(in, *run, rows);
            break;
        case TestKind::Stb:
            standbyRow(in, *run, rows);
            break;
        }
    }
    psuRows(in, rows);
    report.verdict = unitVerdictOf(rows);
    return report;
}

} // namespace korvane
