/*
 * Turns the recorded runs of one unit into rows of pass, fail or not run, the numbers behind them
 * and a verdict. ComputeUnitReport first gathers the +12 V rails that the grid runs found, then
 * has each run of a test judged into its own partial report and merges these so that the worst run
 * decides. Each judged run is paired with the values it measured, since an earlier run keeps its
 * own copy while the last one reads the current store. The switching times and an abort row
 * follow, and the verdict is drawn last because it reads the finished rows.
 */
#include "unit/UnitChecks.h"

#include "core/FormatFixed.h"
#include "unit/EfficiencyCheck.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace korvane {

namespace {

const QString Ellipsis = QStringLiteral(" \u2026 ");
// A +12 V input reading above this carries an output, whatever the run said of its rails.
constexpr float PresentRailVolts = 2.0f;

QString volts(double v) {
    return FormatFixed(v, 7, 3) + QStringLiteral(" V");
}
QString amps(double a) {
    return FormatFixed(a, 7, 3) + QStringLiteral(" A");
}
// Halves round away from zero, so 22.5 shows as "23 W"; only the text is rounded, never a value
// that is judged.
QString watts(double w) {
    return QString::number(std::lround(w)) + QStringLiteral(" W");
}
// Only a positive value needs its sign added: a negative one brings its own minus, and zero gets
// none.
QString signedPercent(double d) {
    return (d > 0 ? QStringLiteral("+") : QString()) + FormatFixed(d, 7, 2) + QStringLiteral(" %");
}

QString parametersText(TestKind test, const TestParameters &p) {
    switch (test) {
    case TestKind::Khx:
    case TestKind::Noise:
        return QStringLiteral("+3.3/+5 %1 W, +12 %2 W, total %3 W, %4 +12 V rails")
            .arg(p.lowPower)
            .arg(p.highPower)
            .arg(p.totalPower)
            .arg(p.rails);
    case TestKind::Pfc:
        return QStringLiteral("%1 steps, total %2 W").arg(p.steps).arg(p.totalPower);
    case TestKind::Stb:
        return QStringLiteral("%1 steps, %2 W").arg(p.steps).arg(p.stbPower);
    }
    // Reached only by a value outside the four kinds; the switch has no default.
    return {};
}

// Starts with "; " because runRow appends it to the measured text; a run without errors adds
// nothing.
QString standErrorsText(const TestRun &run) {
    if (run.standErrors.empty()) return {};
    QStringList errors;
    for (const QString &code : run.standErrors)
        errors << QStringLiteral("Error #") + code;
    return QStringLiteral("; the stand reported ") + errors.join(QStringLiteral(", "));
}

// What the run was judged with when its start frame was not seen.
QString assumedText(TestKind test, const TestRun &run) {
    if (run.parametersKnown) return {};
    // Neither the start command nor the points gave the step count, so every parameter shown is
    // the fallback.
    if (!run.stepsFromData)
        return QStringLiteral("; start not seen, assumed from the settings: ") +
               parametersText(test, run.parameters);
    // Steps are taken from the data only for the two step tests, so whatever is not Pfc here is
    // Stb.
    const QString rest = test == TestKind::Pfc ? QStringLiteral("total %1 W").arg(run.parameters.totalPower)
                                               : QStringLiteral("%1 W").arg(run.parameters.stbPower);
    return QStringLiteral(
               "; start not seen: %1 steps from the points that arrived, %2 assumed from the settings")
        .arg(run.parameters.steps)
        .arg(rest);
}

// A null run means that the test never began. The row is never a Fail: it starts as NotRun and
// rises to Pass only for a complete run, so missing points can leave a unit incomplete but cannot
// fail it.
CheckRow runRow(TestKind test, const TestRun *run) {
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
    case RunState::Loaded:
        row.measured = count;
        break;
    case RunState::Interrupted:
        row.measured = QStringLiteral("interrupted after ") + count;
        break;
    case RunState::Stopped:
        row.measured = QStringLiteral("stopped after ") + count;
        break;
    }
    if (run->fromFile) row.measured += QStringLiteral(", from a file");
    row.measured += assumedText(test, *run) + standErrorsText(*run);
    if (run->complete()) row.result = CheckResult::Pass;
    return row;
}

// +3.3V, +5V, +5Vstb, the run's first `rails` +12 V outputs, and on the cross-load grid any
// input that carried a voltage.
std::bitset<ChannelCount + 1> presentRails(const TestRun &run, const TestResultStore &values) {
    // The bit number is the channel number, counted from 1; bit 0 stays unused, hence the one
    // extra bit.
    std::bitset<ChannelCount + 1> present;
    for (int c = 1; c < FirstHighVoltageChannel; ++c)
        present.set(size_t(c));
    // The bound on ChannelCount matters when a run's parameters claim more rails than there are
    // channels.
    for (int c = FirstHighVoltageChannel;
         c <= ChannelCount && c < FirstHighVoltageChannel + run.parameters.rails; ++c)
        present.set(size_t(c));
    // Only the cross-load grid stores a voltage per channel, so a noise run can show no rail
    // beyond those it was started with.
    if (run.test != TestKind::Khx) return present;
    // Points are numbered row by row: with 200 columns, point 250 is row 1, column 50. Points
    // beyond the rated power count here too, since a voltage proves the rail wherever it was read.
    // A NaN compares false and proves nothing.
    for (int n = 0; n < GridPoints; ++n)
        for (int c = FirstHighVoltageChannel; c <= ChannelCount; ++c)
            if (!present.test(size_t(c)) && run.converted(n, channelField(c)) &&
                values.khx(c, n / GridColumns, n % GridColumns).Voltage > PresentRailVolts)
                present.set(size_t(c));
    return present;
}

QString impossibleText(int count) {
    return count == 0 ? QString() : QStringLiteral("; %1 impossible (not a number)").arg(count);
}

// Points left out by withinEnvelope are counted in the row, so that the smaller number of judged
// points is explained.
QString envelopeText(const TestRun &run, int beyond) {
    return beyond == 0 ? QString()
                       : QStringLiteral("; %1 beyond the rated %2 W not judged")
                             .arg(beyond)
                             .arg(run.parameters.totalPower);
}

CheckRow notMeasuredRow(TestKind test, const QString &name, const QString &limit) {
    return {testName(test), name, limit, QStringLiteral("no point measured"), CheckResult::NotRun};
}

using Rails = std::bitset<ChannelCount + 1>;

// One run of a test as the checks judge it: its record and the values it measured.
struct JudgedRun {
    // Both members are references, so the run and its store must outlive this object and stay
    // unchanged while it is in use.
    const TestRun &run;
    const TestResultStore &values;
};

// A rail another run of the unit found present but this run did not measure: the test did not
// look at it, which is no pass.
bool skippedRail(const TestRun &run, const Rails &present, const Rails &unitRails, int c, TestKind test,
                 const QString &name, const QString &limit, UnitReport &report) {
    // False tells the caller to judge the rail; true tells it to move on, whether or not a row was
    // added.
    if (present.test(size_t(c))) return false;
    // A rail that no grid run found gets no row, so a unit with fewer rails is not held incomplete
    // for the absent ones.
    if (unitRails.test(size_t(c)))
        report.checks.push_back({testName(test), name, limit,
                                 QStringLiteral("not measured: the run was started with %1 +12 V rails")
                                     .arg(run.parameters.rails),
                                 CheckResult::NotRun});
    return true;
}

// Adds one row per present rail, plus three measurements if at least one reading was finite. Each
// point is sorted in a fixed order: not converted, beyond the rated power, not finite, then
// compared with the limits.
void crossLoadRows(const UnitInput &in, const JudgedRun &judged, const Rails &unitRails, UnitReport &report) {
    const TestRun &run = judged.run;
    const TestResultStore &values = judged.values;
    const auto present = presentRails(run, values);
    for (int c = 1; c <= ChannelCount; ++c) {
        const ChannelThreshold &t = in.settings.threshold(c);
        const double nominal = nominalVoltage(c);
        const QString name = QStringLiteral("Cross-load regulation ") + railName(c);
        const QString limit = volts(t.Vmin) + Ellipsis + volts(t.Vmax);
        if (skippedRail(run, present, unitRails, c, TestKind::Khx, name, limit, report)) continue;
        const FieldMask field = channelField(c);
        int measured = 0, outside = 0, impossible = 0, beyond = 0, worstAt = -1;
        double worst = 0, low = 0, high = 0;
        for (int n = 0; n < GridPoints; ++n) {
            // A point that did not arrive or convert holds no reading; judging the value stored
            // for it would count as a false failure or a false pass.
            if (!run.converted(n, field)) continue;
            if (!withinEnvelope(run.parameters, n)) {
                ++beyond;
                continue;
            }
            const float v = values.khx(c, n / GridColumns, n % GridColumns).Voltage;
            // Counted before the finite test, so impossible readings are part of the "of %2
            // points" total.
            ++measured;
            // NaN must be caught here: it compares false with both limits and would pass.
            if (!std::isfinite(v)) {
                ++impossible;
                continue;
            }
            // The limits themselves pass.
            const bool fails = v < t.Vmin || v > t.Vmax;
            // The deviation is signed and relative to nominal: 11.4 V on a 12 V rail gives -5 %.
            const double d = (static_cast<double>(v) - nominal) / nominal * 100;
            // True at the first finite reading. It seeds both extremes; left at their initial 0,
            // the lowest voltage of a positive rail would stay 0.
            if (measured - impossible == 1) low = high = v;
            low = std::min<double>(low, v), high = std::max<double>(high, v);
            // A failing row names its worst failing point, never a passing one.
            const bool counts = fails || outside == 0;
            // Must run before outside is raised. The first failure drops the passing point held so
            // far, which may deviate more when the limits are lopsided: with 12 V nominal and
            // limits of 11.0 and 12.5 V, 11.1 V passes at -7.5 % while 12.6 V fails at +5 %.
            if (fails && outside == 0) worstAt = -1;
            if (fails) ++outside;
            // The strict comparison keeps the earliest of several equally bad points.
            if (counts && (worstAt < 0 || std::abs(d) > std::abs(worst))) worst = d, worstAt = n;
        }
        if (measured == 0) {
            report.checks.push_back(notMeasuredRow(TestKind::Khx, name, limit));
            continue;
        }
        QString text = QStringLiteral("%1 of %2 points outside").arg(outside + impossible).arg(measured);
        // Still -1 when every judged reading was impossible; there is then no point to name.
        if (worstAt >= 0)
            text += QStringLiteral("; worst %1 at %2")
                        .arg(signedPercent(worst), gridLoadText(run.parameters, worstAt));
        // An impossible reading fails the rail just as one outside the limits does.
        report.checks.push_back({testName(TestKind::Khx), name, limit,
                                 text + impossibleText(impossible) + envelopeText(run, beyond),
                                 outside + impossible == 0 ? CheckResult::Pass : CheckResult::Fail});
        // Without a finite reading the extremes are still their initial zeros and must not be
        // reported as measurements.
        if (worstAt < 0) continue;
        const QString rail = QLatin1String(railName(c));
        const QString khx = testName(TestKind::Khx);
        report.measurements.push_back({khx, rail + " lowest voltage", low, t.Vmin, t.Vmax, "V"});
        report.measurements.push_back({khx, rail + " highest voltage", high, t.Vmin, t.Vmax, "V"});
        // The voltage limits are turned into the same percentage: 11.4 and 12.6 V around 12 V
        // become -5 and +5.
        report.measurements.push_back({khx, rail + " worst deviation", worst,
                                       (t.Vmin - nominal) / nominal * 100, (t.Vmax - nominal) / nominal * 100,
                                       "%"});
    }
}

// Follows crossLoadRows, but the readings are unsigned integers, so there is no impossible value
// to count, and there is only an upper limit.
void noiseRows(const UnitInput &in, const JudgedRun &judged, const Rails &unitRails, UnitReport &report) {
    const TestRun &run = judged.run;
    const TestResultStore &values = judged.values;
    const auto present = presentRails(run, values);
    for (int c = 1; c <= ChannelCount; ++c) {
        const uint16_t limit = in.settings.threshold(c).Nmax;
        const QString name = QStringLiteral("Noise ") + railName(c);
        const QString limitText = QStringLiteral("\u2264 %1 mV").arg(limit);
        if (skippedRail(run, present, unitRails, c, TestKind::Noise, name, limitText, report)) continue;
        int highestAt = -1, beyond = 0;
        uint16_t highest = 0;
        for (int n = 0; n < GridPoints; ++n) {
            if (!run.converted(n, channelField(c))) continue;
            if (!withinEnvelope(run.parameters, n)) {
                ++beyond;
                continue;
            }
            const uint16_t u = values.noise(c, n / GridColumns, n % GridColumns);
            // The test of highestAt lets a first reading of 0 mV count as measured; with the
            // comparison alone, an all-zero rail would look unmeasured. Equal readings keep the
            // first point.
            if (highestAt < 0 || u > highest) highest = u, highestAt = n;
        }
        if (highestAt < 0) {
            report.checks.push_back(notMeasuredRow(TestKind::Noise, name, limitText));
            continue;
        }
        report.checks.push_back(
            {testName(TestKind::Noise), name, limitText,
             QStringLiteral("highest %1 mV at %2").arg(highest).arg(gridLoadText(run.parameters, highestAt)) +
                 envelopeText(run, beyond),
             highest <= limit ? CheckResult::Pass : CheckResult::Fail});
        report.measurements.push_back({testName(TestKind::Noise),
                                       QLatin1String(railName(c)) + " highest noise", double(highest),
                                       std::nullopt, double(limit), "mV"});
    }
}

void standbyRow(const UnitInput &in, const JudgedRun &judged, UnitReport &report) {
    const TestRun &run = judged.run;
    const TestResultStore &values = judged.values;
    // Channel 3 is the +5Vstb output, the last one before the +12 V rails.
    const ChannelThreshold &t = in.settings.threshold(3);
    int count = 0, outside = 0, impossible = 0;
    const StbPoint *low = nullptr, *high = nullptr;
    // Walks the whole series store rather than the expected steps, so an arrived point counts
    // wherever it lies.
    for (int k = 0; k < SeriesPoints; ++k) {
        if (!run.hasArrived(k)) continue; // a +5Vstb point arrives whole
        const StbPoint &p = values.StbResults[static_cast<size_t>(k)];
        ++count;
        if (!std::isfinite(p.Voltage)) {
            ++impossible;
            continue;
        }
        if (p.Voltage < t.Vmin || p.Voltage > t.Vmax) ++outside;
        // low and high point into the store, so each voltage keeps the current it was read at.
        // Both are set at the first finite point, which is why testing low alone is enough below.
        if (!low || p.Voltage < low->Voltage) low = &p;
        if (!high || p.Voltage > high->Voltage) high = &p;
    }
    if (count == 0) return;
    QString text = QStringLiteral("%1 of %2 steps outside").arg(outside + impossible).arg(count);
    if (low)
        text += QStringLiteral("; min %1 at %2, max %3 at %4")
                    .arg(volts(low->Voltage), amps(low->Current), volts(high->Voltage), amps(high->Current));
    report.checks.push_back({testName(TestKind::Stb), QStringLiteral("+5Vstb regulation"),
                             volts(t.Vmin) + Ellipsis + volts(t.Vmax), text + impossibleText(impossible),
                             outside + impossible == 0 ? CheckResult::Pass : CheckResult::Fail});
    if (!low) return;
    const QString stb = testName(TestKind::Stb);
    report.measurements.push_back({stb, "+5Vstb lowest voltage", low->Voltage, t.Vmin, t.Vmax, "V"});
    report.measurements.push_back({stb, "+5Vstb highest voltage", high->Voltage, t.Vmin, t.Vmax, "V"});
}

// Every report of the unit counts; the worst decides and the row says how many there were.
void switchRow(UnitReport &report, const QString &name, const QString &limit, const std::vector<uint16_t> &ms,
               std::optional<double> low, std::optional<double> high) {
    CheckRow row{PsuTestName, name, limit, QStringLiteral("not reported"), CheckResult::NotRun};
    if (!ms.empty()) {
        // An absent limit cannot fail a report, and a time equal to a limit passes.
        const auto fails = [&](uint16_t v) { return (low && v < *low) || (high && v > *high); };
        // Dereferencing the two results needs at least one report, which the check above ensures.
        const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
        const bool anyFails = std::any_of(ms.begin(), ms.end(), fails);
        // Reports of 300 and 300 read "2 reports, each 300 ms"; 300 and 310 read "2 reports, 300 …
        // 310 ms".
        row.measured = ms.size() == 1 ? QStringLiteral("%1 ms").arg(ms.front())
                       : *lo == *hi   ? QStringLiteral("%1 reports, each %2 ms").arg(ms.size()).arg(*lo)
                                      : QStringLiteral("%1 reports, %2").arg(ms.size()).arg(*lo) + Ellipsis +
                                          QStringLiteral("%1 ms").arg(*hi);
        row.result = anyFails ? CheckResult::Fail : CheckResult::Pass;
        // Each report becomes its own measurement, repeats included, although the row shows only
        // the range.
        for (uint16_t v : ms)
            report.measurements.push_back({PsuTestName, name, double(v), low, high, "ms"});
    }
    report.checks.push_back(row);
}

void psuRows(const UnitInput &in, UnitReport &report) {
    const VerdictLimits &v = in.settings.verdicts;
    switchRow(report, PwrOkDelayName,
              QStringLiteral("%1").arg(v.PwrOkDelayMin) + Ellipsis +
                  QStringLiteral("%1 ms").arg(v.PwrOkDelayMax),
              in.runs.pwrOkOnReports(), v.PwrOkDelayMin, v.PwrOkDelayMax);
    // Only a minimum applies: a longer time after switch-off is no failure.
    switchRow(report, PwrOkOffName, QStringLiteral("\u2265 %1 ms").arg(v.HoldUpMin),
              in.runs.pwrOkOffReports(), v.HoldUpMin, std::nullopt);
}

} // namespace

QString noRatedPowerText() {
    return QStringLiteral("Set the PSU's rated power in Settings \u2192 PSU Info to rate efficiency");
}

// Multiplying by 12000, the number of grid points, avoids fractions. With 300 W, 1200 W and a
// total of 1400 W, the last point gives 3,600,000 + 14,400,000 = 18,000,000 against 16,800,000 and
// lies outside. A sum equal to the total is inside.
bool withinEnvelope(const TestParameters &p, int n) {
    if (p.totalPower == 0) return true;
    // Counted from 1, since the first row and column already carry one step of load, not zero.
    const int64_t row = n / GridColumns + 1, column = n % GridColumns + 1;
    // In 1/12000 W, so the comparison is exact.
    return int64_t(p.lowPower) * row * GridColumns + int64_t(p.highPower) * column * GridRows <=
           int64_t(p.totalPower) * GridPoints;
}

// With 300 W and 1200 W, point 250 is row 1, column 50: 300 * 2 / 60 = 10 W and 1200 * 51 / 200 =
// 306 W. The divisors are doubles, so the fraction survives until watts rounds it.
QString gridLoadText(const TestParameters &parameters, int n) {
    const int row = n / GridColumns, column = n % GridColumns;
    return watts(parameters.lowPower * (row + 1) / double(GridRows)) + QStringLiteral(" +3.3/+5, ") +
           watts(parameters.highPower * (column + 1) / double(GridColumns)) + QStringLiteral(" +12");
}

namespace {

// The complete runs before the last one, then the last one.
std::vector<JudgedRun> judgedRuns(const UnitRuns &runs, TestKind test) {
    // The order carries meaning: mergeRuns numbers the runs by position and lets the later of two
    // equal results speak.
    std::vector<JudgedRun> out;
    // Each earlier run is paired with its own snapshot, because starting a new run clears that
    // test's values in the current store.
    for (const EarlierRun &e : runs.earlierRuns(test))
        out.push_back({e.run, *e.values});
    if (const auto &last = runs.run(test)) out.push_back({*last, runs.values()});
    return out;
}

UnitReport runRows(const UnitInput &in, const JudgedRun &judged, const Rails &unitRails) {
    UnitReport part;
    part.checks.push_back(runRow(judged.run.test, &judged.run));
    // With no point received, the Run row stands alone rather than being followed by a row of "no
    // point measured" for each rail.
    if (judged.run.received == 0) return part;
    switch (judged.run.test) {
    case TestKind::Khx:
        crossLoadRows(in, judged, unitRails, part);
        break;
    case TestKind::Pfc:
        efficiencyRow(in, judged.run, judged.values, part);
        break;
    case TestKind::Noise:
        noiseRows(in, judged, unitRails, part);
        break;
    case TestKind::Stb:
        standbyRow(in, judged, part);
        break;
    }
    return part;
}

// Ranks results for merging: a check that was not run outweighs a pass, so one good run cannot
// hide a gap in another.
int severity(CheckResult r) {
    return r == CheckResult::Fail ? 2 : r == CheckResult::NotRun ? 1 : 0;
}

QString runNumbers(const std::vector<int> &runs) {
    QStringList numbers;
    for (int n : runs)
        numbers << QString::number(n);
    return numbers.join(QStringLiteral(", "));
}

// Every run of a test counts: each check takes its worst run, and says how many runs it had and
// which of them failed.
void mergeRuns(const std::vector<UnitReport> &parts, UnitReport &report) {
    // A single run is copied as it is, without the "runs" suffix that the merged rows get.
    if (parts.size() == 1) {
        report.checks.insert(report.checks.end(), parts[0].checks.begin(), parts[0].checks.end());
        report.measurements.insert(report.measurements.end(), parts[0].measurements.begin(),
                                   parts[0].measurements.end());
        return;
    }
    struct Merged {
        CheckRow row;
        int runs = 0;
        std::vector<int> failed;
    };
    std::vector<Merged> merged;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (const CheckRow &row : parts[i].checks) {
            // Rows are matched by name alone, which works because all parts belong to one test.
            // New names go to the end, so the rows keep the order in which they first appeared.
            auto at = std::find_if(merged.begin(), merged.end(),
                                   [&](const Merged &m) { return m.row.name == row.name; });
            if (at == merged.end()) at = merged.insert(merged.end(), Merged{row, 0, {}});
            ++at->runs;
            // The number is the run's place among the test's runs, counted from 1. The count of
            // runs covers only those that had this row, so a failed number can be higher than it.
            if (row.result == CheckResult::Fail) at->failed.push_back(int(i) + 1);
            // The later run speaks for equal results: it is what the graphs show.
            if (severity(row.result) >= severity(at->row.result)) at->row = row;
        }
        // Measurements are not merged: the numbers of every run are kept, in run order.
        report.measurements.insert(report.measurements.end(), parts[i].measurements.begin(),
                                   parts[i].measurements.end());
    }
    for (Merged &m : merged) {
        // Three runs with the first and last failing add "; 3 runs, failed: run 1, 3". "None
        // failed" also covers runs whose check was not run.
        m.row.measured +=
            m.failed.empty()
                ? QStringLiteral("; %1 runs, none failed").arg(m.runs)
                : QStringLiteral("; %1 runs, failed: run %2").arg(m.runs).arg(runNumbers(m.failed));
        report.checks.push_back(m.row);
    }
}

} // namespace

UnitReport ComputeUnitReport(const UnitInput &in) {
    UnitReport report;
    // The +12 V rails any grid run of the unit found present: each grid test owes them a row.
    Rails unitRails;
    // Has to finish before any row is made: a rail seen only in one grid test must be known when
    // the other is judged.
    for (TestKind test : {TestKind::Khx, TestKind::Noise})
        for (const JudgedRun &judged : judgedRuns(in.runs, test))
            unitRails |= presentRails(judged.run, judged.values);
    for (TestKind test : AllTests) {
        const std::vector<JudgedRun> runs = judgedRuns(in.runs, test);
        // A test the unit is not asked for has nothing to report unless it measured something.
        const bool measured =
            std::any_of(runs.begin(), runs.end(), [](const JudgedRun &j) { return j.run.received > 0; });
        if (!in.settings.sequence.includes(test) && !measured) continue;
        // A required test that never began still gets its Run row as not run, which keeps the unit
        // from passing.
        if (runs.empty()) {
            report.checks.push_back(runRow(test, nullptr));
            continue;
        }
        std::vector<UnitReport> parts;
        for (const JudgedRun &judged : runs)
            parts.push_back(runRows(in, judged, unitRails));
        mergeRuns(parts, report);
    }
    psuRows(in, report);
    if (in.runs.aborted()) {
        report.reason = abortedReason(in.runs.abortedStep());
        // A row, so the files and the record say it too without a field of their own. Not run, so
        // the unit is INCOMPLETE, unless a check measured before the abort already failed it: a
        // known failure is not hidden by stopping early.
        report.checks.push_back({SequenceTestName, QStringLiteral("Test Unit"), QStringLiteral("every step"),
                                 report.reason, CheckResult::NotRun});
    }
    // Comes after every row is in place, the abort row included; a row added later would not
    // affect the verdict.
    report.verdict = unitVerdictOf(report.checks, in.settings.verdicts.RequireSwitching);
    return report;
}

QString abortedReason(const QString &step) {
    return QStringLiteral("aborted by the operator at ") + step;
}

} // namespace korvane
