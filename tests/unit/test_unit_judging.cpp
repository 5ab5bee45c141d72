/*
 * Feeds stand frames, button starts and loaded files through the program, then compares one row of
 * the resulting report with what a table expects. Each case's script drives the Judging helpers,
 * and judge() builds the report once the script has returned, so it sees the state the whole
 * script left behind. The three tables cover which points count, which recorded or assumed context
 * applies, and when a run is complete. A live case usually goes through start() and receive(),
 * while a file case fills the store through load().
 */
#include "operations/autotest/TestRuns.h"
#include "operations/autotest/TestStarts.h"
#include "operations/report/ReportActions.h"
#include "operations/results/DataFile.h"
#include "operations/results/RandomResults.h"
#include "support/GridFrames.h"
#include "support/ParameterBoxes.h"
#include "support/ProgramFixture.h"
#include "unit/ParameterTable.h"
#include "unit/UnitChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace korvane;
using korvane::test::ProgramFixture;

namespace {

// A unit judged as the program judges it: frames through the reply handling, the start buttons,
// loaded files, and the report the Report page shows. Rated 500 W; the boxes start a two-rail
// grid of 300 / 1200 / 1500 W and 200 PFC and +5Vstb steps.
struct Judging : ::testing::Test, ProgramFixture {
    // Every case begins here with a 1500 W grid and 200 steps; a script that needs other values
    // calls boxes() again before it starts a test or loads a file.
    Judging() {
        port.opened = true;
        state->psu.Power = 500;
        boxes(1500, 200);
    }
    // The grid's total power and the step count vary between cases; the rest stays.
    void boxes(uint16_t totalPower, uint16_t steps) {
        // The same values go into the boxes and the settings: a start reads the boxes, but a file
        // without a record is judged from the settings. Changing only one of them would let live
        // and loaded cases run under different parameters.
        TestParameters p = test::TypicalParameters;
        p.totalPower = totalPower;
        p.steps = steps;
        p.stbPower = 25;
        test::typeParameters(controls, p);
        // A loaded file without a record assumes what the settings hold.
        for (const ParameterRow &row : ParameterRows)
            state->settings.autoTest.*row.setting = p.*row.parameter;
    }
    void start(TestKind test) {
        run([&] { StartTest(program, test); });
    }
    // A grid point of a two-rail unit: its five rails at nominal and the unconnected inputs at
    // 10 mV, or every input at `all`; then the ones in `rails` (channel, volts).
    static QByteArray gridPoint(int n, std::optional<float> all = {},
                                std::initializer_list<std::pair<int, float>> rails = {}) {
        // An entry in `rails` overrides both the nominal value and `all`, since it is applied
        // last. For example, {7, 12.0f} puts 12 V on channel 7, which would otherwise read 0.010
        // V, and leaves the other ten inputs alone.
        return korvane::test::gridFrame("!G", n, [&](int c) {
            float v = all ? *all : c <= 5 ? nominalVoltage(c) : 0.01f;
            for (const auto &[channel, value] : rails)
                if (channel == c) v = value;
            return QByteArray::number(v, 'f', 3) + ";1.0";
        });
    }
    // The efficiency is passed as text and goes into the frame unchanged, so a case can send an
    // impossible reading such as 255 just as the stand would.
    static QByteArray pfcStep(int k, int pf, const QByteArray &efficiency) {
        return "!FAM;" + QByteArray::number(k) + ";" + QByteArray::number(pf) + ";" + efficiency +
               ";40.0;1000;1000;#";
    }
    // A whole PFC sweep at one efficiency (step k carries (k + 1) * 2.5 W of 500 W).
    void pfcRun(const QByteArray &efficiency, int pf = 95) {
        // Goes through the start button first, so that the run takes its step count and total
        // power from the boxes; the 200 steps sent match the default boxes, not a changed count.
        start(TestKind::Pfc);
        QByteArray frames = "!FAMS;#";
        for (int k = 0; k < 200; ++k)
            frames += pfcStep(k, pf, efficiency);
        receive(frames + "!FAE;#");
    }
    // A cross-load run of nominal points 0..count-1 and then `extra`.
    void khxRun(int count, const QByteArray &extra = {}) {
        // `extra` goes in before the end reply and so belongs to the same run: 20 nominal points
        // and two extra frames make a run of 22 points. A frame received after "!ATE;#" would not
        // be part of this sequence.
        start(TestKind::Khx);
        QByteArray frames = "!AT;#";
        for (int n = 0; n < count; ++n)
            frames += gridPoint(n);
        receive(frames + extra + "!ATE;#");
    }
    // The store is cleared before it is filled, so cells that `fill` leaves alone hold nothing
    // from an earlier run. With no `recorded` context the unit counts as a file without a record,
    // and its parameters are assumed.
    void load(const std::function<void(TestResultStore &)> &fill, const UnitContext &recorded = {}) {
        ClearResults(state->store);
        fill(state->store);
        TakeLoadedUnit(program, recorded);
    }
    UnitReport report() const { return currentUnitReport(*state); }
};

// One row of a table: the script to run and the report row to look up afterwards. `expected` left
// empty demands that the row be absent, which is different from R::NotRun, where the row exists
// but has no judgement.
struct JudgingCase {
    const char *why;
    std::function<void(Judging &)> script;
    const char *check;                    // test|name of the row
    std::optional<CheckResult> expected;  // none: the unit has no such row
    const char *measured = "";            // a part of the row's measured text
    std::optional<UnitVerdict> verdict{}; // of the whole unit, where the case is about it
};

// GoogleTest finds this through the parameter's namespace and prints the case's sentence when a
// test fails, instead of the raw bytes of the struct.
void PrintTo(const JudgingCase &c, std::ostream *os) {
    *os << c.why;
}

struct Judged : Judging, ::testing::WithParamInterface<JudgingCase> {
    void judge() {
        const JudgingCase &c = GetParam();
        c.script(*this);
        // The report is taken after the script, and its rows are matched by test and name joined
        // with "|", so a renamed row makes the lookup fail rather than match another one.
        const UnitReport r = report();
        const auto row = std::find_if(r.checks.begin(), r.checks.end(),
                                      [&](const CheckRow &x) { return x.test + "|" + x.name == c.check; });
        if (!c.expected) {
            EXPECT_EQ(row, r.checks.end()) << c.check;
        } else {
            // This has to be an ASSERT: it leaves judge() when the row is missing, before the
            // iterator is dereferenced below.
            ASSERT_NE(row, r.checks.end()) << c.check;
            EXPECT_EQ(row->result, *c.expected) << row->measured;
            // Only a part of the text is compared, and it is decoded as UTF-8 because the expected
            // texts contain dashes and ellipses outside ASCII.
            EXPECT_TRUE(row->measured.contains(QString::fromUtf8(c.measured))) << row->measured;
        }
        if (c.verdict) {
            EXPECT_EQ(r.verdict, *c.verdict);
        }
    }
};

// Three empty types rather than one, because GoogleTest ties a table to its fixture type: with a
// shared type, each TEST_P would run the cases of all three tables.
struct WhichPointsCount : Judged {};
struct WhichContext : Judged {};
struct WhenARunEnds : Judged {};

TEST_P(WhichPointsCount, AreJudged) {
    judge();
}
TEST_P(WhichContext, JudgesTheUnit) {
    judge();
}
TEST_P(WhenARunEnds, DecidesWhetherItIsComplete) {
    judge();
}

using R = CheckResult;

INSTANTIATE_TEST_SUITE_P(
    Cases, WhichPointsCount,
    ::testing::Values(
        JudgingCase{"a unit that trips reads 0 V at high load, and that fails",
                    [](Judging &j) {
                        // The points are the first columns of rows 55 and 59. Both read 0 V on
                        // every input, which is 100 % below nominal, so 2 of the 20 + 2 points are
                        // outside.
                        j.khxRun(20, Judging::gridPoint(55 * GridColumns, 0) +
                                         Judging::gridPoint(59 * GridColumns, 0));
                    },
                    "KHX|Cross-load regulation +12V1", R::Fail, "2 of 22 points outside; worst -100.00 %"},
        JudgingCase{"unconnected +12 V inputs of a two-rail unit are not judged",
                    [](Judging &j) {
                        // Channel 6 stays at 10 mV in all 21 points, so the report must have no
                        // +12V3 row at all, not a failing one.
                        j.khxRun(20, Judging::gridPoint(30, {}, {{6, 0.01f}, {11, 0.01f}}));
                    },
                    "KHX|Cross-load regulation +12V3", std::nullopt},
        JudgingCase{"an input above 2 V carries an output, whatever the start said",
                    [](Judging &j) {
                        // A single reading of 12 V makes channel 7 an output for the whole run.
                        // The 20 earlier points at 10 mV then count against it, which gives 20 of
                        // 21 outside.
                        j.khxRun(20, Judging::gridPoint(30, {}, {{7, 12.0f}}));
                    },
                    "KHX|Cross-load regulation +12V4", R::Fail, "20 of 21 points outside"},
        JudgingCase{"an efficiency that did not convert is not last unit's value",
                    [](Judging &j) {
                        // The first run leaves 99 % in the results. The second sends "x" for each
                        // efficiency, and the report must show a dash at 20 % load instead of the
                        // old 99.
                        j.pfcRun("99");
                        j.start(TestKind::Pfc);
                        QByteArray frames = "!FAMS;#";
                        for (int k = 0; k < 200; ++k)
                            frames += "!FAM;" + QByteArray::number(k) + ";95;x;#";
                        j.receive(frames + "!FAE;#");
                    },
                    "PFC|Efficiency and 80 PLUS level", R::NotRun, "20 %: \u2013"},
        JudgingCase{"demonstration data never judges the unit",
                    [](Judging &j) {
                        // The order matters: the real run comes first, and the demonstration data
                        // then replaces what the graphs show. The row must still count the 20
                        // points that arrived.
                        j.khxRun(20);
                        j.run([&] { RandomGraphsClicked(j.program); });
                    },
                    "KHX|Cross-load regulation +12V1", R::Pass, "0 of 20 points outside"},
        JudgingCase{"every PWR_OK report counts and the worst wins",
                    [](Judging &j) { j.receive("!TN;60;#!TN;200;#"); }, "PSU|PWR_OK delay", R::Fail,
                    "2 reports, 60 \u2026 200 ms"},
        JudgingCase{"every switch-off report counts too", [](Judging &j) { j.receive("!TF;5;#!TF;20;#"); },
                    "PSU|PWR_OK off time after switch-off", R::Fail, "2 reports, 5 \u2026 20 ms"},
        JudgingCase{"an efficiency above 100 % is impossible", [](Judging &j) { j.pfcRun("255"); },
                    "PFC|Efficiency and 80 PLUS level", R::Fail, "200 steps impossible"},
        JudgingCase{"a voltage that is not a number fails in a loaded file",
                    [](Judging &j) {
                        // NaN makes every ordered comparison false, so a plain check for "too low"
                        // or "too high" would let it through; it has to be recognised by itself.
                        j.load([](TestResultStore &s) {
                            for (int c = 1; c <= 5; ++c)
                                s.khx(c, 0, 0) = {nominalVoltage(c), 1};
                            s.khx(4, 0, 1).Voltage = std::numeric_limits<float>::quiet_NaN();
                        });
                    },
                    "KHX|Cross-load regulation +12V1", R::Fail, "1 impossible (not a number)"},
        JudgingCase{"load points between far-apart steps are not interpolated",
                    [](Judging &j) {
                        // With 500 W over 200 steps, each step adds 2.5 W. The steps sent cover
                        // 2.5 to 25 W and 477.5 to 500 W, so 50, 100 and 250 W lie in the gap and
                        // stay blank, while 500 W is measured by step 199.
                        j.boxes(500, 200);
                        j.start(TestKind::Pfc);
                        QByteArray frames = "!FAMS;#";
                        for (int k = 0; k < 200; ++k)
                            if (k < 10 || k >= 190) frames += Judging::pfcStep(k, 95, "90");
                        j.receive(frames + "!FAE;#");
                    },
                    "PFC|Efficiency and 80 PLUS level", R::NotRun,
                    "10 %: \u2013, 20 %: \u2013, 50 %: \u2013, 100 %: 90.0 %"},
        JudgingCase{"a +5Vstb collapse fails loaded as it does live",
                    [](Judging &j) {
                        // Only 190 steps are filled. The remaining 10 of the 200 assumed from the
                        // settings read 0 V at 0 A and must count as failures, not as steps that
                        // were never taken.
                        j.load([](TestResultStore &s) {
                            for (int k = 0; k < 190; ++k)
                                s.StbResults[size_t(k)] = {5.0f, 0.1f * float(k + 1)};
                        });
                    },
                    "+5Vstb|+5Vstb regulation", R::Fail, "10 of 200 steps outside; min 0.000 V at 0.000 A"},
        JudgingCase{"points beyond the run's total power are shown but not judged",
                    [](Judging &j) {
                        // Lowering the total to 1000 W puts the grid's last point beyond it. Its
                        // 11.0 V is about 8 % low, yet the row passes and only mentions the point.
                        j.boxes(1000, 200);
                        j.khxRun(20, Judging::gridPoint(GridPoints - 1, {}, {{4, 11.0f}}));
                    },
                    "KHX|Cross-load regulation +12V1", R::Pass, "1 beyond the rated 1000 W not judged"},
        JudgingCase{"a failing row names its worst failing point",
                    [](Judging &j) {
                        // 13.5 V is 12.5 % high, the larger deviation, but lies within the widened
                        // limit. The row must name 11.3 V instead: (11.3 - 12) / 12 = -5.83 %.
                        j.state->settings.thresholds[3].Vmax = 14.0f; // +20 V would not fail +12V1
                        j.khxRun(20, Judging::gridPoint(30, {}, {{4, 13.5f}}) +
                                         Judging::gridPoint(31, {}, {{4, 11.3f}}));
                    },
                    "KHX|Cross-load regulation +12V1", R::Fail, "worst -5.83 %"}),
    korvane::test::RowName());

// A good two-rail unit's file with every test.
void fullFile(TestResultStore &s) {
    // Covers the five rails of a two-rail unit over the whole grid; n is split into row and column
    // as n / GridColumns and n % GridColumns. PWR_OK reports are not part of it, which the
    // completeness cases rely on.
    for (int c = 1; c <= 5; ++c)
        for (int n = 0; n < GridPoints; ++n) {
            s.khx(c, n / GridColumns, n % GridColumns) = {nominalVoltage(c), 1.0f};
            s.noise(c, n / GridColumns, n % GridColumns) = 20;
        }
    s.PfcResults.fill({95, 90});
    s.StbResults.fill({5.0f, 1.0f});
}

// A PFC file measured at 81 % on every step: 80 PLUS on 115 V, below it on 230 V.
void pfcFile(TestResultStore &s) {
    // Steps 0 to 39 read 81 % and the later ones 88 %. At 500 W over 200 steps, step 39 carries 40
    // * 2.5 = 100 W, so the 20 % load point still reads 81.
    for (size_t k = 0; k < 200; ++k)
        s.PfcResults[k] = {95, uint8_t(k < 40 ? 81 : 88)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhichContext,
    ::testing::Values(
        JudgingCase{"the mains seen during the run picks the table, not a later 0 V",
                    [](Judging &j) {
                        // The mains report before the run is the one that counts. If the 0 V
                        // report after it replaced that value, the table would no longer follow
                        // from the 230 V the sweep ran on.
                        j.receive("!MVC;230.1;1.0;50;200;#");
                        j.pfcRun("81");
                        j.receive("!MVC;0;0;0;0;#");
                    },
                    "PFC|Efficiency and 80 PLUS level", R::Fail, "level none"},
        JudgingCase{"a loaded file says the mains is unknown and which table it assumed",
                    [](Judging &j) { j.load(pfcFile); }, "PFC|Efficiency and 80 PLUS level", R::Fail,
                    "mains voltage unknown, assumed 230 V EU internal"},
        JudgingCase{"a unit with its recorded context is judged in it, not in today's settings",
                    [](Judging &j) {
                        // The settings say 40 steps and 1500 W, the record 200 steps, 500 W and
                        // 115 V. Reaching the 80 PLUS level shows that the record wins.
                        j.boxes(1500, 40);
                        TestParameters sent{};
                        sent.steps = 200;
                        sent.totalPower = 500;
                        j.load(pfcFile, {{{TestKind::Pfc, sent, 115.0, RunState::Ended}}, {}, {}});
                    },
                    "PFC|Efficiency and 80 PLUS level", R::Pass, "level 80 PLUS"},
        JudgingCase{"a file without its context says which parameters it assumed",
                    [](Judging &j) {
                        j.boxes(1500, 200);
                        j.load(pfcFile);
                    },
                    "PFC|Run", R::Pass, "start not seen, assumed from the settings: 200 steps, total 1500 W"},
        JudgingCase{"a file's steps beyond the settings' count are the run's: the data show them",
                    [](Judging &j) {
                        // The file holds data for 200 steps although the settings say 40, so the
                        // count is taken from the data; the total power cannot be read from the
                        // points and is still assumed.
                        j.boxes(1500, 40);
                        j.load(pfcFile);
                    },
                    "PFC|Run", R::Pass,
                    "200 of 200 points, from a file; start not seen: 200 steps from the points that arrived, "
                    "total 1500 W assumed from the settings"},
        JudgingCase{"a sweep longer than the results hold is refused at the start",
                    [](Judging &j) {
                        j.boxes(1500, 250);
                        j.start(TestKind::Pfc);
                        // A failed ASSERT here leaves only this lambda; judge() still goes on to
                        // check the row.
                        ASSERT_EQ(j.prompts.informations,
                                  QStringList{"Steps must be 1 to 200: the results hold 200 steps."});
                        EXPECT_TRUE(j.port.written.isEmpty());
                    },
                    "PFC|Run", R::NotRun, "not run"},
        JudgingCase{"without PWR_OK reports a unit is not complete", [](Judging &j) { j.load(fullFile); },
                    "PSU|PWR_OK delay", R::NotRun, "not reported", UnitVerdict::Incomplete},
        JudgingCase{"a floor that does not switch the PSU accepts a unit without them",
                    [](Judging &j) {
                        // The PWR_OK row remains NotRun; the setting changes only whether its
                        // absence keeps the whole unit from passing.
                        j.state->settings.verdicts.RequireSwitching = false;
                        j.load(fullFile);
                    },
                    "PSU|PWR_OK delay", R::NotRun, "not reported", UnitVerdict::Pass}),
    korvane::test::RowName());

INSTANTIATE_TEST_SUITE_P(
    Cases, WhenARunEnds,
    ::testing::Values(JudgingCase{"a +5Vstb run that did not start from its button ends on the stand's end",
                                  [](Judging &j) {
                                      // No start() here: the run has to open from the frames
                                      // alone, and "!STE;#" has to close it.
                                      QByteArray frames;
                                      for (int k = 0; k < 200; ++k)
                                          frames += "!S;" + QByteArray::number(k) + ";5.0;0.1;#";
                                      j.receive(frames + "!STE;#");
                                  },
                                  "+5Vstb|Run", R::Pass, "200 of 200 points"},
                      JudgingCase{"a +5Vstb run whose start wait ran out keeps its later points and ends",
                                  [](Judging &j) {
                                      j.start(TestKind::Stb);
                                      // The clock jumps far ahead before the tick, so the wait for
                                      // the start is over without the test having to sleep. The
                                      // points sent afterwards must still be stored.
                                      j.state->tests.setClock([] { return int64_t(1) << 40; });
                                      j.run([&] { TestWatchTick(*j.state, j.controls); });
                                      QByteArray frames;
                                      for (int k = 0; k < 200; ++k)
                                          frames += "!S;" + QByteArray::number(k) + ";5.0;0.1;#";
                                      j.receive(frames + "!STE;#");
                                  },
                                  "+5Vstb|Run", R::Pass, "200 of 200 points"},
                      JudgingCase{"stopped, then the stand finishes the sweep with its end reply",
                                  [](Judging &j) {
                                      j.start(TestKind::Stb);
                                      j.receive("!S;0;5.0;0.1;#");
                                      j.run([&] { StopTest(*j.state, j.controls, TestKind::Stb); });
                                      // Step 0 came before the stop and steps 1 to 199 come after
                                      // it; together they make the 200 that turn a stopped run
                                      // into a complete one.
                                      QByteArray frames;
                                      for (int k = 1; k < 200; ++k)
                                          frames += "!S;" + QByteArray::number(k) + ";5.0;0.1;#";
                                      j.receive(frames + "!STE;#");
                                  },
                                  "+5Vstb|Run", R::Pass, "200 of 200 points"},
                      JudgingCase{"stopped and the end never came: incomplete",
                                  [](Judging &j) {
                                      j.start(TestKind::Stb);
                                      j.receive("!S;0;5.0;0.1;#");
                                      // Nothing is received after the stop, so the run keeps its
                                      // single point and is reported as not run rather than
                                      // failed.
                                      j.run([&] { StopTest(*j.state, j.controls, TestKind::Stb); });
                                  },
                                  "+5Vstb|Run", R::NotRun, "stopped after 1 of 200 points"}),
    korvane::test::RowName());

} // namespace
