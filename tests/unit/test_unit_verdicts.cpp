/*
 * Checks how measured runs become judged rows and one verdict for the unit, and the rules beneath
 * that: 80 PLUS levels, reading between load steps, the choice of mains table and the verdict
 * colours. The fixture's helpers write values into the store that belongs to the runs and announce
 * each point as arrived; the report is then computed anew on each call from the runs, the
 * settings, the rated power and the required level. A test can therefore change a stored value, a
 * limit or the rated power after measuring and simply ask again. The boxes and the mains voltage
 * are handed over during a run, so they must be set before it. A failed row outweighs missing
 * results, and missing results outweigh passes.
 */
#include "plans/TestPlan.h"
#include "unit/PlusLevels.h"
#include "unit/UnitChecks.h"
#include "unit/VerdictColours.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

using namespace korvane;

namespace {

// A unit measured on every test: +3.3V, +5V, +5Vstb and two +12V rails at nominal, low noise,
// 200 PFC steps up to 500 W, 200 +5Vstb steps. Rated 500 W, mains 230 V.
class Verdicts : public ::testing::Test {
protected:
    // In channel order the rails are +3.3V, +5V, +5Vstb, +12V1 and +12V2. Channels count from 1
    // while settings.thresholds counts from 0, so thresholds[0] belongs to channel 1.
    static constexpr int Rails = 5; // channels 1..5 measured
    UnitRuns runs;
    // Points into runs, so a write through it changes what the next report judges. It must stay
    // declared after runs, because members are initialised in the order of their declaration.
    TestResultStore *store = &runs.values();
    Settings settings = defaultSettings();
    uint16_t rated = 500;
    QByteArray mains = "230.4";
    // With these values the last grid point carries 200 W on +3.3/+5 and 1200 W on +12. Over 60
    // rows and 200 columns the first point is 200 / 60 = 3.3 W, shown as 3 W, and 1200 / 200 = 6
    // W.
    TestParameters boxes{200, 1200, 1500, 2, 0, 200, 25};

    // While empty, efficiency is judged against the lowest 80 PLUS level; a plan that names a
    // level raises the limit to that one.
    std::optional<PlusLevel> required;

    // Nothing is kept between calls, so each report sees the fields as they stand at that moment.
    UnitReport report() const { return ComputeUnitReport({runs, settings, rated, required}); }
    // Joins test, name and result into one string per check, so that a whole report can be
    // compared in order and a difference shows as readable text.
    QStringList rows() const {
        QStringList names;
        for (const CheckRow &c : report().checks)
            names << c.test + "|" + c.name + "|" + c.resultText();
        return names;
    }
    // Returns a copy, since the report it searches ends with the call. An unknown name marks the
    // test as failed but does not stop it; the caller goes on with an empty row.
    CheckRow find(const QString &name) const {
        const UnitReport r = report();
        for (const CheckRow &c : r.checks)
            if (c.name == name) return c;
        ADD_FAILURE() << "no check " << name.toStdString();
        return {};
    }

    // Plays a grid run point by point. Fewer points with another end state give a partial run:
    // 3000 points at 200 columns fill rows 0 to 14 and leave the rest unreported.
    void runGrid(TestKind test, const std::function<void(int n)> &fill, RunState end = RunState::Ended,
                 int points = GridPoints) {
        runs.testStarted(test, 0, boxes);
        for (int n = 0; n < points; ++n) {
            // The value is written first, so that no arrival is announced for a point whose value
            // is still missing.
            fill(n);
            runs.pointArrived(test, n, 1, boxes);
        }
        runs.testEnded(test, end, 2);
    }
    void runKhx() {
        runGrid(TestKind::Khx, [&](int n) {
            // Point n lies in row n / GridColumns and column n % GridColumns, so point 201 is row
            // 1, column 1. The row sets the +3.3/+5 load and the column the +12 load.
            for (int c = 1; c <= Rails; ++c)
                store->khx(c, n / GridColumns, n % GridColumns) = {nominalVoltage(c), 1.0f};
        });
    }
    void runNoise() {
        runGrid(TestKind::Noise, [&](int n) {
            for (int c = 1; c <= Rails; ++c)
                store->noise(c, n / GridColumns, n % GridColumns) = 20;
        });
    }
    // Efficiency by step, power factor in hundredths by step.
    void runPfc(const std::function<int(int)> &efficiency, const std::function<int(int)> &pf, int steps = 200,
                uint16_t total = 500) {
        // Steps and total power reach the run only through startSent, which gets this copy;
        // testStarted and pointArrived still get the unchanged boxes. The load of step k is (k +
        // 1) * total / steps, so 500 W in 200 steps makes step 0 carry 2.5 W.
        TestParameters p = boxes;
        p.steps = uint16_t(steps);
        p.totalPower = total;
        runs.mainsSeen(mains);
        runs.startSent(TestKind::Pfc, p, 0);
        runs.testStarted(TestKind::Pfc, 0, boxes);
        // The bound keeps the writes inside the series, which has room for SeriesPoints entries,
        // even if a caller asks for more steps.
        for (int k = 0; k < std::min(steps, SeriesPoints); ++k) {
            // Both values are stored in one byte, so the functions must return 0 to 255. A power
            // factor of 95 stands for 0.95.
            store->PfcResults[size_t(k)] = {uint8_t(pf(k)), uint8_t(efficiency(k))};
            runs.pointArrived(TestKind::Pfc, k, 1, boxes);
        }
        runs.testEnded(TestKind::Pfc, RunState::Ended, 2);
    }
    // The usual good run: 90 % efficiency and a power factor of 0.95 at every step.
    void runPfc() {
        runPfc([](int) { return 90; }, [](int) { return 95; });
    }
    void runStb(float volts = 5.0f) {
        runs.startSent(TestKind::Stb, boxes, 0);
        for (int k = 0; k < SeriesPoints; ++k) {
            // The current rises by 0.025 A a step, from 0.025 A at step 0 to 5.000 A at step 199.
            store->StbResults[size_t(k)] = {volts, 0.025f * float(k + 1)};
            runs.pointArrived(TestKind::Stb, k, 1, boxes);
        }
        runs.testEnded(TestKind::Stb, RunState::Ended, 2);
    }
    // Leaves out the PWR_OK times. A test that wants a complete unit has to report them itself,
    // before or after this call.
    void runAll() {
        runKhx();
        runPfc();
        runNoise();
        runStb();
    }
};

TEST_F(Verdicts, ACleanUnitPassesWithOneRowPerMeasuredRail) {
    runAll();
    runs.powerGoodOn(200);
    runs.powerGoodOff(20);
    const UnitReport r = report();
    EXPECT_EQ(r.verdict, UnitVerdict::Pass);
    EXPECT_EQ(r.verdictText(), "PASS");
    QStringList names;
    for (const CheckRow &c : r.checks)
        names << c.test + "|" + c.name + "|" + c.resultText();
    EXPECT_EQ(names,
              QStringList({"KHX|Run|PASS", "KHX|Cross-load regulation +3.3V|PASS",
                           "KHX|Cross-load regulation +5V|PASS", "KHX|Cross-load regulation +5Vstb|PASS",
                           "KHX|Cross-load regulation +12V1|PASS", "KHX|Cross-load regulation +12V2|PASS",
                           "PFC|Run|PASS", "PFC|Efficiency and 80 PLUS level|PASS", "Noise|Run|PASS",
                           "Noise|Noise +3.3V|PASS", "Noise|Noise +5V|PASS", "Noise|Noise +5Vstb|PASS",
                           "Noise|Noise +12V1|PASS", "Noise|Noise +12V2|PASS", "+5Vstb|Run|PASS",
                           "+5Vstb|+5Vstb regulation|PASS", "PSU|PWR_OK delay|PASS",
                           "PSU|PWR_OK off time after switch-off|PASS"}));
    const CheckRow khx = find("Cross-load regulation +12V1");
    EXPECT_EQ(khx.limit, QString::fromUtf8("11.400 V \u2026 12.600 V"));
    // Every point deviates by 0.00 %, and in such a tie the first grid point is the one named.
    EXPECT_EQ(khx.measured, "0 of 12000 points outside; worst 0.00 % at 3 W +3.3/+5, 6 W +12");
    EXPECT_EQ(find("Noise +12V2").limit, QString::fromUtf8("\u2264 120 mV"));
    EXPECT_EQ(find("Noise +3.3V").measured, "highest 20 mV at 3 W +3.3/+5, 6 W +12");
}

TEST_F(Verdicts, AnEmptyUnitIsIncompleteWithEveryTestNotRun) {
    const UnitReport r = report();
    EXPECT_EQ(r.verdict, UnitVerdict::Incomplete);
    // Four Run rows and the two PWR_OK rows. Rows for rails, efficiency and regulation appear only
    // once their test has points, so index 4 is the PWR_OK delay.
    ASSERT_EQ(r.checks.size(), 6u);
    EXPECT_EQ(r.checks[0].measured, "not run");
    EXPECT_EQ(r.checks[0].result, CheckResult::NotRun);
    EXPECT_EQ(r.checks[4].measured, "not reported");
}

// A floor that runs only some tests: the others are not asked of the unit and have no rows; a
// test asked for that did not run stays NOT RUN; one run anyway is judged.
TEST_F(Verdicts, OnlyTheTestsTheSequenceRunsAreRequired) {
    // The flags are cleared before anything is measured, which takes the three Run rows out; the
    // PWR_OK rows do not depend on the sequence.
    settings.sequence.Pfc = settings.sequence.Noise = settings.sequence.Stb = false;
    runs.powerGoodOn(200);
    runs.powerGoodOff(20);
    EXPECT_EQ(rows(), (QStringList{"KHX|Run|NOT RUN", "PSU|PWR_OK delay|PASS",
                                   "PSU|PWR_OK off time after switch-off|PASS"}));
    runKhx();
    EXPECT_EQ(report().verdict, UnitVerdict::Pass);
    // One Run row, five rails and the two PWR_OK rows.
    EXPECT_EQ(rows().size(), 8);
    // The standby test is still switched off in the sequence, yet its 4.0 V is judged and fails
    // the unit.
    runStb(4.0f);
    EXPECT_TRUE(rows().contains("+5Vstb|+5Vstb regulation|FAIL"));
    EXPECT_EQ(report().verdict, UnitVerdict::Fail);
}

// The same measurements judged by two plans: B's tighter PWR_OK window and its required level
// fail exactly the two rows they change.
TEST_F(Verdicts, ThePlanJudgesAndOnlyWhatItChangesChangesTheRows) {
    QTemporaryDir dir;
    const auto plan = [&](const char *name, const QByteArray &body) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Plan]\nName=PX-500\nCodes=PX500\n" + body);
        // Closing writes out what the file object still buffers; readPlan opens the file by its
        // name and would otherwise find it incomplete.
        file.close();
        const PlanReading reading = readPlan(file.fileName());
        EXPECT_TRUE(reading.plan) << (reading.faults.isEmpty() ? "" : reading.faults[0].reason.toStdString());
        return reading.plan.value_or(TestPlan{});
    };
    const TestPlan a = plan("a.ini", "Revision=A\n[PSU]\nPower=500\n");
    const TestPlan b = plan("b.ini", "Revision=B\nRequiredEfficiency=Gold\n[PSU]\nPower=500\n"
                                     "[Verdicts]\nPwrOkDelayMax=250\n");
    // 90 % at every step: 80 PLUS Silver on 230 V, short of Gold's 92 % at 50 % load.
    runAll();
    // 300 ms is chosen to lie between the two upper limits: within the default 500 ms that plan A
    // keeps, beyond the 250 ms of plan B.
    runs.powerGoodOn(300);
    runs.powerGoodOff(20);
    const auto judged = [&](const TestPlan &p) {
        PsuProperties psu = defaultPsuProperties();
        // Starts from the defaults each time, so that nothing the plan before has set carries over
        // into this judgement.
        settings = defaultSettings();
        applyPlan(p, psu, settings);
        rated = psu.Power;
        required = p.requiredEfficiency;
        return std::pair{rows(), report().verdict};
    };
    const auto [underA, verdictA] = judged(a);
    // Plan B must come last: its settings stay in the fixture, and the limit text checked at the
    // end is read under them.
    const auto [underB, verdictB] = judged(b);
    EXPECT_EQ(verdictA, UnitVerdict::Pass);
    EXPECT_EQ(verdictB, UnitVerdict::Fail);
    // Stops here if the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(underA.size(), underB.size());
    QStringList changed;
    for (qsizetype i = 0; i < underA.size(); ++i)
        if (underA[i] != underB[i]) changed << underB[i];
    EXPECT_EQ(changed, (QStringList{"PFC|Efficiency and 80 PLUS level|FAIL", "PSU|PWR_OK delay|FAIL"}));
    EXPECT_EQ(
        find("Efficiency and 80 PLUS level").limit,
        QString::fromUtf8(
            "80 PLUS Gold, 230 V EU internal (mains 230.4 V measured): 90 / 92 / 89 % at 20 / 50 / 100 % "
            "load; "
            "PF \u2265 0.90 at 50 %"));
}

struct GridCase {
    const char *why;
    int channel;
    float volts;  // at point 7
    // If false, the value is in the store but was never announced, as if left over from an earlier
    // run.
    bool arrived; // point 7 arrived in this run
    CheckResult expected;
};

// Takes only the parameter interface, because Verdicts already is a gtest Test and TestWithParam
// would bring in a second one.
class CrossLoadPoint : public Verdicts, public ::testing::WithParamInterface<GridCase> {};

TEST_P(CrossLoadPoint, OnePointDecides) {
    const GridCase &c = GetParam();
    runs.testStarted(TestKind::Khx, 0, boxes);
    for (int n = 0; n < GridPoints; ++n) {
        for (int ch = 1; ch <= Rails; ++ch)
            store->khx(ch, n / GridColumns, n % GridColumns) = {nominalVoltage(ch), 1.0f};
        // Overwrites one rail at row 0, column 7, which is point 7, after the nominal values and
        // before the point is announced.
        if (n == 7) store->khx(c.channel, 0, 7).Voltage = c.volts;
        if (n != 7 || c.arrived) runs.pointArrived(TestKind::Khx, n, 1, boxes);
    }
    runs.testEnded(TestKind::Khx, RunState::Ended, 2);
    const CheckRow r = find(QStringLiteral("Cross-load regulation ") + railName(c.channel));
    EXPECT_EQ(r.result, c.expected) << c.why << ": " << r.measured.toStdString();
    if (c.expected == CheckResult::Fail) {
        EXPECT_TRUE(r.measured.startsWith("1 of 12000 points outside")) << c.why;
    }
}

// Both limits are part of the allowed range and no tolerance is added: the largest float below
// 4.75 already fails. The last case shows that 13.0 V in the store does not count for a point the
// run did not report.
INSTANTIATE_TEST_SUITE_P(
    Limits, CrossLoadPoint,
    ::testing::Values(GridCase{"exactly Vmin", 1, defaultThreshold(1).Vmin, true, CheckResult::Pass},
                      GridCase{"exactly Vmax", 4, defaultThreshold(4).Vmax, true, CheckResult::Pass},
                      GridCase{"one float step below Vmin", 2, std::nextafter(4.75f, 0.0f), true,
                               CheckResult::Fail},
                      GridCase{"above Vmax", 5, 12.7f, true, CheckResult::Fail},
                      GridCase{"+5Vstb over its limit", 3, 5.3f, true, CheckResult::Fail},
                      GridCase{"an old point this run did not report", 4, 13.0f, false, CheckResult::Pass}));

TEST_F(Verdicts, TheWorstPointIsNamedWithItsLoadInTheRunsScale) {
    // Set before the run, because the load named in the row comes from the parameters the run was
    // given, not from the boxes at the time of the report.
    boxes.lowPower = 300;
    runKhx();
    // These points have already arrived, so changing the store is enough. (11.0 - 12) / 12 is
    // -8.33 %; the 11.3 V below is also under 11.4 V but only -5.83 % off, so it is counted and
    // not named as the worst.
    store->khx(4, 59, 199).Voltage = 11.0f; // -8.33 % at full load
    store->khx(4, 0, 0).Voltage = 11.3f;
    const CheckRow r = find("Cross-load regulation +12V1");
    EXPECT_EQ(r.result, CheckResult::Fail);
    EXPECT_EQ(r.measured, "2 of 12000 points outside; worst -8.33 % at 300 W +3.3/+5, 1200 W +12");
    EXPECT_EQ(report().verdict, UnitVerdict::Fail);
    // Point 200 is row 1, column 0: two of sixty parts of 300 W make 10 W, and one of two hundred
    // parts of 1200 W makes 6 W.
    EXPECT_EQ(gridLoadText(boxes, 200), "10 W +3.3/+5, 6 W +12");
}

TEST_F(Verdicts, NoiseAtItsLimitPassesOneMillivoltMoreFails) {
    runNoise();
    store->noise(4, 10, 10) = 120;
    // Row 20 is the 21st load step: 21 * 200 / 60 = 70 W on +3.3/+5.
    store->noise(1, 20, 0) = 51;
    EXPECT_EQ(find("Noise +12V1").result, CheckResult::Pass);
    const CheckRow low = find("Noise +3.3V");
    EXPECT_EQ(low.result, CheckResult::Fail);
    EXPECT_EQ(low.measured, "highest 51 mV at 70 W +3.3/+5, 6 W +12");
    // The same 51 mV passes once the limit equals it; no new run is needed.
    settings.thresholds[0].Nmax = 51;
    EXPECT_EQ(find("Noise +3.3V").result, CheckResult::Pass);
}

TEST_F(Verdicts, StandbyRegulationWithinTheChannelsLimits) {
    runStb();
    store->StbResults[0].Voltage = 4.75f; // exactly Vmin3
    store->StbResults[199].Voltage = 5.25f;
    CheckRow r = find("+5Vstb regulation");
    EXPECT_EQ(r.result, CheckResult::Pass);
    EXPECT_EQ(r.measured, "0 of 200 steps outside; min 4.750 V at 0.025 A, max 5.250 V at 5.000 A");
    // Step 0 stays at exactly 4.75 V and still passes, so one step is outside and the minimum
    // moves to the 5.000 A end.
    store->StbResults[199].Voltage = 4.6f;
    r = find("+5Vstb regulation");
    EXPECT_EQ(r.result, CheckResult::Fail);
    EXPECT_TRUE(r.measured.startsWith("1 of 200 steps outside; min 4.600 V at 5.000 A"))
        << r.measured.toStdString();
}

TEST_F(Verdicts, APartOfARunIsIncompleteButItsFailuresStillFail) {
    runGrid(
        TestKind::Khx,
        [&](int n) {
            for (int c = 1; c <= Rails; ++c)
                store->khx(c, n / GridColumns, n % GridColumns) = {nominalVoltage(c), 1.0f};
        },
        RunState::Interrupted, 3000);
    runPfc();
    runNoise();
    runStb();
    UnitReport r = report();
    EXPECT_TRUE(r.checks[0].measured.startsWith("interrupted after 3000 of 12000 points"));
    EXPECT_EQ(r.checks[0].result, CheckResult::NotRun);
    EXPECT_EQ(r.verdict, UnitVerdict::Incomplete);
    // Point 201 is among the 3000 that arrived, so its 10.0 V is judged although the run was cut
    // short, and the failure outweighs the incomplete run.
    store->khx(4, 1, 1).Voltage = 10.0f;
    EXPECT_EQ(report().verdict, UnitVerdict::Fail);
}

TEST_F(Verdicts, ATestWithoutPointsIsNotRunNotFail) {
    // The run is started and ended with no point between: it gets its Run row, but there is
    // nothing to judge the regulation by.
    runs.startSent(TestKind::Stb, boxes, 0);
    runs.testEnded(TestKind::Stb, RunState::Ended, 1);
    const UnitReport r = report();
    // Finds the first +5Vstb row, which is the Run row; the row after it would be the regulation
    // if there were one.
    const auto stb =
        std::find_if(r.checks.begin(), r.checks.end(), [](const CheckRow &c) { return c.test == "+5Vstb"; });
    ASSERT_NE(stb, r.checks.end());
    EXPECT_EQ(stb->measured, "0 of 200 points");
    EXPECT_EQ(stb->result, CheckResult::NotRun);
    EXPECT_EQ(std::next(stb)->test, "PSU"); // no regulation row
}

struct SwitchCase {
    // Milliseconds; an empty value means the time was never reported, which has to give NOT RUN
    // and not a failure.
    std::optional<uint16_t> on, off;
    CheckResult onResult, offResult;
};

class SwitchTimes : public Verdicts, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTimes, AgainstTheVerdictLimits) {
    const SwitchCase &c = GetParam();
    if (c.on) runs.powerGoodOn(*c.on);
    if (c.off) runs.powerGoodOff(*c.off);
    EXPECT_EQ(find("PWR_OK delay").result, c.onResult);
    EXPECT_EQ(find("PWR_OK off time after switch-off").result, c.offResult);
}

// The edges belong to the allowed range: 100 to 500 ms for the delay, at least 16 ms for the off
// time. One millisecond beyond an edge fails.
INSTANTIATE_TEST_SUITE_P(Edges, SwitchTimes,
                         ::testing::Values(SwitchCase{100, 16, CheckResult::Pass, CheckResult::Pass},
                                           SwitchCase{500, 40, CheckResult::Pass, CheckResult::Pass},
                                           SwitchCase{99, 15, CheckResult::Fail, CheckResult::Fail},
                                           SwitchCase{501, std::nullopt, CheckResult::Fail,
                                                      CheckResult::NotRun}));

TEST_F(Verdicts, SwitchTimesFollowTheVerdictsSection) {
    settings.verdicts.PwrOkDelayMax = 250;
    settings.verdicts.HoldUpMin = 20;
    // Each time misses its changed limit by 1 ms, though both would pass under the defaults. The
    // lower delay limit was not changed and stays at 100 ms.
    runs.powerGoodOn(251);
    runs.powerGoodOff(19);
    const CheckRow on = find("PWR_OK delay");
    EXPECT_EQ(on.limit, QString::fromUtf8("100 \u2026 250 ms"));
    EXPECT_EQ(on.measured, "251 ms");
    EXPECT_EQ(on.result, CheckResult::Fail);
    EXPECT_EQ(find("PWR_OK off time after switch-off").limit, QString::fromUtf8("\u2265 20 ms"));
    // A failing switching time fails the unit even with every test passed.
    runAll();
    EXPECT_EQ(report().verdict, UnitVerdict::Fail);
}

// --- Efficiency -------------------------------------------------------------------------

TEST_F(Verdicts, EfficiencyNeedsTheRatedPower) {
    runAll();
    // The rated power is read when the report is made, so clearing it after the run is enough.
    // Without it no load point can be placed, and the row stays open instead of failing.
    rated = 0;
    const CheckRow r = find("Efficiency and 80 PLUS level");
    EXPECT_EQ(r.result, CheckResult::NotRun);
    EXPECT_EQ(r.measured,
              QString::fromUtf8("Set the PSU's rated power in Settings \u2192 PSU Info to rate efficiency"));
    EXPECT_EQ(report().verdict, UnitVerdict::Incomplete);
}

TEST_F(Verdicts, EfficiencyIsReadBetweenTheStepsAtEachLoadPoint) {
    // Step k carries (k + 1) * 2.5 W. Rated 490 W: 10 % = 49 W lies 0.6 of the way from step 18
    // (47.5 W) to step 19 (50 W); 20 % = 98 W is 0.2 from step 38 to 39; 50 % and 100 % are steps.
    rated = 490;
    // At 10 % the reading is 80 + 0.6 * (90 - 80) = 86.0 and at 20 % it is 90 + 0.2 * (95 - 90) =
    // 91.0. That meets Gold's 90 % at 20 % load but not Platinum's 92 %.
    runPfc([](int k) { return k <= 18 ? 80 : k <= 38 ? 90 : 95; }, [](int) { return 95; });
    const CheckRow r = find("Efficiency and 80 PLUS level");
    EXPECT_TRUE(
        r.measured.startsWith("10 %: 86.0 %, 20 %: 91.0 %, 50 %: 95.0 %, 100 %: 95.0 %, PF at 50 %: 0.95"))
        << r.measured.toStdString();
    EXPECT_TRUE(r.measured.endsWith("; level 80 PLUS Gold")) << r.measured.toStdString();
    EXPECT_EQ(r.result, CheckResult::Pass);
    EXPECT_EQ(r.limit,
              QString::fromUtf8("80 PLUS, 230 V EU internal (mains 230.4 V measured): 82 / 85 / 82 % at 20 / "
                                "50 / 100 % load; PF \u2265 0.90 at 50 %"));
}

TEST_F(Verdicts, EfficiencyFailsBelowTheLowestLevelOrTheMinimumPowerFactor) {
    // Must be set before runPfc, which hands the mains voltage to the run.
    mains = "115.0";
    runPfc([](int) { return 80; }, [](int) { return 90; }); // 80 PLUS on 115 V, PF exactly 0.90
    CheckRow r = find("Efficiency and 80 PLUS level");
    EXPECT_EQ(r.result, CheckResult::Pass);
    EXPECT_TRUE(r.measured.endsWith("level 80 PLUS"));
    // Each case its own unit: within one, every run counts.
    runs.clear();
    mains = "230.0"; // the same unit misses 82 % on 230 V
    runPfc([](int) { return 80; }, [](int) { return 90; });
    r = find("Efficiency and 80 PLUS level");
    EXPECT_EQ(r.result, CheckResult::Fail);
    EXPECT_TRUE(r.measured.endsWith("level none"));
    runs.clear();
    mains = "115.0";
    runPfc([](int) { return 80; }, [](int) { return 90; });
    // The limit is raised only after the run: the measured 0.90 is now too low, although the
    // efficiency still meets the level.
    settings.verdicts.MinPowerFactor = 0.91f;
    EXPECT_EQ(find("Efficiency and 80 PLUS level").result, CheckResult::Fail);
}

TEST_F(Verdicts, ARunThatDidNotReachFullRatedLoadLeavesEfficiencyOpen) {
    // The last step carries 400 W, 80 % of the rated power, so 10, 20 and 50 % can be read and 100
    // % cannot. What was read is good enough, which leaves the row open.
    runPfc([](int) { return 90; }, [](int) { return 95; }, 200, 400); // 400 W of 500 W rated
    CheckRow r = find("Efficiency and 80 PLUS level");
    EXPECT_EQ(r.result, CheckResult::NotRun);
    EXPECT_TRUE(r.measured.contains(QString::fromUtf8("100 %: \u2013"))) << r.measured.toStdString();
    EXPECT_TRUE(r.measured.endsWith("the run did not reach every load point"));
    // A point already measured below the lowest level fails regardless.
    runs.clear();
    // 70 % at 20 % load is already below the 82 % of the lowest level on 230 V, and no later step
    // could mend that.
    runPfc([](int) { return 70; }, [](int) { return 95; }, 200, 400);
    EXPECT_EQ(find("Efficiency and 80 PLUS level").result, CheckResult::Fail);
    // A run started without a total power has no load scale: that is the reason given.
    runs.clear();
    runPfc([](int) { return 90; }, [](int) { return 95; }, 200, 0);
    EXPECT_TRUE(find("Efficiency and 80 PLUS level").measured.endsWith("the run's total power is 0"));
}

struct LevelCase {
    MainsTable table;
    // Efficiency in percent at 10, 20, 50 and 100 % load, in this order; an empty value is a load
    // point without a reading.
    LoadValues efficiency;
    PlusLevel expected;
};

class PlusLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PlusLevels, HighestLevelAllOfWhosePointsAreMet) {
    const LevelCase &c = GetParam();
    EXPECT_EQ(highestPlusLevel(c.table, c.efficiency), c.expected);
}

constexpr auto V115 = MainsTable::V115;
constexpr auto V230 = MainsTable::V230;
// A missing reading counts as not met wherever the level asks for that point, and only Titanium
// asks for 10 %. The tables differ: 90 / 92 / 89 % is Platinum on 115 V but Gold on 230 V. A level
// missed at one point falls to the next one met in full, as 93.9 % at full load does from Titanium
// to Platinum.
INSTANTIATE_TEST_SUITE_P(
    Tables, PlusLevels,
    ::testing::Values(
        LevelCase{V115, {std::nullopt, 80.0, 80.0, 80.0}, PlusLevel::Standard},
        LevelCase{V115, {std::nullopt, 79.99, 80.0, 80.0}, PlusLevel::None},
        LevelCase{V115, {std::nullopt, 82.0, 85.0, 82.0}, PlusLevel::Bronze},
        LevelCase{V115, {std::nullopt, 85.0, 88.0, 85.0}, PlusLevel::Silver},
        LevelCase{V115, {std::nullopt, 87.0, 90.0, 87.0}, PlusLevel::Gold},
        LevelCase{V115, {std::nullopt, 90.0, 92.0, 89.0}, PlusLevel::Platinum},
        LevelCase{V115, {89.99, 92.0, 94.0, 90.0}, PlusLevel::Platinum}, // 10 % just short of Titanium
        LevelCase{V115, {90.0, 92.0, 94.0, 90.0}, PlusLevel::Titanium},
        LevelCase{V115, {std::nullopt, 92.0, 94.0, 90.0}, PlusLevel::Platinum}, // Titanium needs 10 %
        LevelCase{V115, {std::nullopt, 80.0, 80.0, std::nullopt}, PlusLevel::None},
        LevelCase{V230, {std::nullopt, 82.0, 85.0, 82.0}, PlusLevel::Standard},
        LevelCase{V230, {std::nullopt, 82.0, 84.9, 82.0}, PlusLevel::None},
        LevelCase{V230, {std::nullopt, 85.0, 88.0, 85.0}, PlusLevel::Bronze},
        LevelCase{V230, {std::nullopt, 87.0, 90.0, 87.0}, PlusLevel::Silver},
        LevelCase{V230, {std::nullopt, 90.0, 92.0, 89.0}, PlusLevel::Gold},
        LevelCase{V230, {std::nullopt, 92.0, 94.0, 90.0}, PlusLevel::Platinum},
        LevelCase{V230, {90.0, 94.0, 96.0, 94.0}, PlusLevel::Titanium},
        LevelCase{V230, {90.0, 94.0, 96.0, 93.9}, PlusLevel::Platinum}));

TEST(PlusTables, TheMainsVoltageChoosesTheTable) {
    // 180 V itself still belongs to the 115 V table. A measured 0 V counts as a reading and takes
    // that table too, unlike a voltage that is not known.
    EXPECT_EQ(mainsTableFor(180.0), MainsTable::V115);
    EXPECT_EQ(mainsTableFor(180.1), MainsTable::V230);
    EXPECT_EQ(mainsTableFor(0.0), MainsTable::V115);
    EXPECT_EQ(mainsTableFor(std::nullopt), MainsTable::V230); // unknown: the stricter table
    EXPECT_EQ(plusLevelName(PlusLevel::None), "none");
    EXPECT_EQ(plusLevelName(PlusLevel::Titanium), "80 PLUS Titanium");
}

struct StepCase {
    const char *why;
    // Step index from 0 and the value there; a missing index is a step that did not arrive.
    std::vector<std::pair<int, double>> points;
    // The wanted load as a fraction num / den, counted in steps from 1, so it lies at index num /
    // den - 1: 5 / 4 is a quarter past step 0.
    int64_t num, den;
    std::optional<double> expected;
};

class StepInterpolation : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepInterpolation, LinearBetweenTheNearestArrivedSteps) {
    const StepCase &c = GetParam();
    const auto v = valueAtStep(c.points, c.num, c.den);
    // Compared first and fatally, so that c.expected is only read when it holds a value.
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.why;
    if (v) {
        EXPECT_DOUBLE_EQ(*v, *c.expected) << c.why;
    }
}

// Between two steps a value needs both neighbours: 3 / 1 falls on the missing step 2 and gives
// nothing, while 4 / 1 hits step 3 itself and needs no neighbour. Nothing is extended beyond the
// first or last arrived step, and a denominator of 0 gives no value instead of a division.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepInterpolation,
    ::testing::Values(StepCase{"exactly on step 1", {{0, 10}, {1, 20}, {2, 30}}, 2, 1, 20.0},
                      StepCase{"a quarter past step 0", {{0, 10}, {1, 20}}, 5, 4, 12.5},
                      StepCase{"across a step that did not arrive", {{0, 10}, {3, 40}}, 3, 1, std::nullopt},
                      StepCase{"on a step beside a gap", {{0, 10}, {3, 40}}, 4, 1, 40.0},
                      StepCase{"on the last step", {{0, 10}, {1, 20}}, 2, 1, 20.0},
                      StepCase{"past the last step", {{0, 10}, {1, 20}}, 5, 2, std::nullopt},
                      StepCase{"before the first step", {{0, 10}, {1, 20}}, 1, 2, std::nullopt},
                      StepCase{"before the first step that arrived", {{2, 10}, {3, 20}}, 2, 1, std::nullopt},
                      StepCase{"no run power", {{0, 10}}, 1, 0, std::nullopt}));

TEST(UnitTexts, RatedPowerIsWattsOrNotSet) {
    // 0 means that no rated power was entered; 65535 is the largest value the 16-bit field can
    // hold.
    const std::pair<uint16_t, QString> cases[] = {
        {0, "not set"}, {1, "1 W"}, {550, "550 W"}, {65535, "65535 W"}};
    for (const auto &[watts, text] : cases)
        EXPECT_EQ(ratedPowerText(watts), text) << watts;
}

// A stored verdict shows in the colour of the judged one; a text no stand writes is not complete.
TEST(VerdictColours, AStoredVerdictTakesTheColourOfTheJudgedOne) {
    for (UnitVerdict v : {UnitVerdict::Pass, UnitVerdict::Fail, UnitVerdict::Incomplete})
        EXPECT_EQ(verdictColour(unitVerdictText(v)), verdictColour(v)) << unitVerdictText(v);
    EXPECT_NE(verdictColour(UnitVerdict::Pass), verdictColour(UnitVerdict::Fail));
    EXPECT_NE(verdictColour(UnitVerdict::Fail), verdictColour(UnitVerdict::Incomplete));
    // The stored text has to match exactly: other case or a longer word is not read as a pass or a
    // failure and takes the colour of an incomplete unit.
    for (const char *text : {"", "pass", "FAILED"})
        EXPECT_EQ(verdictColour(QString::fromLatin1(text)), verdictColour(UnitVerdict::Incomplete)) << text;
}

} // namespace
