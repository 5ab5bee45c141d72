#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/plans/PlanSelection.h"
#include "operations/report/ReportActions.h"
#include "operations/sequence/TestUnit.h"
#include "operations/unit/UnitRecording.h"
#include "operations/unit/UnitUnderTest.h"
#include "plans/TestPlan.h"
#include "platform/IniFile.h"
#include "support/GridFrames.h"
#include "support/ParameterBoxes.h"
#include "support/ProgramHarness.h"
#include "support/RecordedUnits.h"
#include "unit/UnitChecks.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace korvane;

namespace {

// A connected program with filled parameter boxes and a scanned serial number, a clock the
// test moves, every frame sent and every end of the sequence written down.
struct Sequence : test::ProgramHarness {
    Sequence() {
        test::typeParameters(controls, test::TypicalParameters);
        controls.texts[names::ReportSN] = QStringLiteral("SN-1");
        state->link.PortOpen = state->link.StandConnected = true;
        state->tests.setClock([this] { return now; });
        program.recorder = &recorded;
        BindSequence(program);
        QObject::connect(&state->sequence, &UnitSequence::finished,
                         [this](bool record) { finished << record; });
    }

    // One move of a script: a reply of the stand, "+ms" for time passing, or "abort".
    void play(const QByteArray &move) {
        if (move == "abort") {
            run([&] { AbortUnitClicked(program); });
        } else if (move.startsWith('+')) {
            now += move.mid(1).toLongLong();
            run([&] { TestWatchTick(*state, controls); });
            run([&] { SequenceTick(program); });
        } else {
            receive(move);
        }
    }
    // The frames sent, by what they ask: "PN", "PF" or the name of the test started.
    QStringList sent() const {
        QStringList out;
        for (const QByteArray &frame : port.writes) {
            if (const auto start = parseStartCommand(frame))
                out << testName(start->first);
            else
                out << QString::fromLatin1(frame.mid(1, frame.indexOf(';') - 1));
        }
        return out;
    }

    int64_t now = 1000;
    QList<bool> finished;
    test::RecordedUnits recorded;
};

QByteArray gridPoint(const char *tag, const char *volts) {
    return korvane::test::gridFrame(tag, 5, [&](int) { return volts + QByteArray(";2"); });
}

SequenceSettings only(bool khx, bool pfc, bool noise, bool stb) {
    SequenceSettings s;
    s.Khx = khx, s.Pfc = pfc, s.Noise = noise, s.Stb = stb;
    return s;
}

SequenceSettings with(bool stopOnFail, bool autoRecord) {
    SequenceSettings s;
    s.StopOnFail = stopOnFail, s.AutoRecord = autoRecord;
    return s;
}

const QByteArray Tn = "!TN;250;#", Tf = "!TF;30;#";
// A cross-load point whose +3.3 V reads 1.5 V: a failing unit.
const QByteArray LowKhxPoint = gridPoint("!G", "1.5");
// One that every present rail passes (+3.3V, +5V, +5Vstb, two +12 V rails; the rest unconnected).
const QByteArray GoodKhxPoint = "!G;5;3.3;2;5;2;5;2;12;2;12;2;0;0;0;0;0;0;0;0;0;0;0;0;#";

struct ScriptCase {
    const char *name;
    SequenceSettings settings;
    QList<QByteArray> moves;
    QStringList sent;
    QList<bool> finished; // empty: still running
    const char *status;   // a part of the status text at the end
};

void PrintTo(const ScriptCase &c, std::ostream *os) {
    *os << c.name;
}

const ScriptCase Scripts[] = {
    {"clean unit, every test",
     {},
     {Tn, "!AT;#", "!ATE;#", "!FAMS;#", "!FAE;#", "!NTS;#", "!NTE;#", "!STE;#", Tf},
     {"PN", "KHX", "PFC", "Noise", "+5Vstb", "PF"},
     {true},
     "Unit SN-1 recorded ("},
    {"only the tests of the settings, in their order",
     only(true, false, false, true),
     {Tn, "!AT;#", "!ATE;#", "!STE;#", Tf},
     {"PN", "KHX", "+5Vstb", "PF"},
     {true},
     "Unit SN-1 recorded ("},
    {"no tests: switching alone",
     only(false, false, false, false),
     {Tn, Tf},
     {"PN", "PF"},
     {true},
     "Unit SN-1 recorded ("},
    {"AutoRecord=0 records nothing",
     with(false, false),
     {Tn, "!ATE;#", "!FAE;#", "!NTE;#", "!STE;#", Tf},
     {"PN", "KHX", "PFC", "Noise", "+5Vstb", "PF"},
     {false},
     "Unit SN-1: "},
    {"waits for PWR_OK on", {}, {"+4999"}, {"PN"}, {}, ""},
    {"no PWR_OK on in time", {}, {"+5000"}, {"PN", "PF"}, {false}, "did not report PWR_OK on within 5 s"},
    {"no PWR_OK off in time: not asked twice",
     only(false, false, false, false),
     {Tn, "+5000"},
     {"PN", "PF"},
     {false},
     "did not report PWR_OK off within 5 s"},
    {"a test start unanswered",
     {},
     {Tn, "+5000"},
     {"PN", "KHX", "PF"},
     {false},
     "The stand did not start KHX"},
    {"a test gone quiet",
     {},
     {Tn, "!AT;#", "+30000"},
     {"PN", "KHX", "PF"},
     {false},
     "KHX test was cut short"},
    {"a test waits as long as it runs",
     {},
     {Tn, "!AT;#", "+20000", LowKhxPoint, "+20000"},
     {"PN", "KHX"},
     {},
     ""},
    {"abort at switching on",
     {},
     {"abort"},
     {"PN", "PF"},
     {false},
     "INCOMPLETE: aborted by the operator at switching on"},
    {"abort during a test",
     {},
     {Tn, "!AT;#", "abort", "!ATE;#", Tf},
     {"PN", "KHX", "PF"},
     {false},
     "INCOMPLETE: aborted by the operator at KHX test"},
    {"a failing test goes on without StopOnFail",
     {},
     {Tn, "!AT;#", LowKhxPoint, "!ATE;#"},
     {"PN", "KHX", "PFC"},
     {},
     ""},
    {"StopOnFail switches off after the failing test",
     with(true, true),
     {Tn, "!AT;#", LowKhxPoint, "!ATE;#", Tf},
     {"PN", "KHX", "PF"},
     {true},
     "Unit SN-1 recorded (FAIL)"},
    {"a switch report outside its step moves nothing", {}, {Tf, Tn, Tn}, {"PN", "KHX"}, {}, ""},
};

class Scripted : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripted, SendsEachStepAfterTheLastOnesAnswer) {
    const ScriptCase &c = GetParam();
    Sequence s;
    s.state->settings.sequence = c.settings;
    s.run([&] { TestUnitClicked(s.program); });
    for (const QByteArray &move : c.moves)
        s.play(move);
    EXPECT_EQ(s.sent(), c.sent);
    EXPECT_EQ(s.finished, c.finished);
    EXPECT_EQ(s.state->sequence.active(), c.finished.isEmpty());
    ASSERT_EQ(s.recorded.records.size(), c.finished.count(true));
    for (const UnitRecord &record : s.recorded.records)
        EXPECT_EQ(record.serial, "SN-1");
    EXPECT_TRUE(s.controls.statusText.contains(QLatin1String(c.status))) << s.controls.statusText;
    EXPECT_TRUE(s.prompts.informations.isEmpty() && s.prompts.failures.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TestUnit, Scripted, ::testing::ValuesIn(Scripts));

struct AbortCase {
    const char *name;
    SequenceSettings settings;
    QList<QByteArray> before; // the moves up to the abort
    QList<QByteArray> late;   // what the stand still sends after it
    QStringList sent;
    const char *step;
    std::optional<std::pair<TestKind, RunState>> run; // the aborted test's run in the unit at the end
    const char *verdict = "INCOMPLETE";
};

void PrintTo(const AbortCase &c, std::ostream *os) {
    *os << c.name;
}

const AbortCase Aborts[] = {
    {"at switching on", {}, {}, {Tn}, {"PN", "PF"}, "switching on", std::nullopt},
    // The stand answers the start the program gave up: no run may start into the aborted unit.
    {"while the KHX start waits for its answer",
     {},
     {Tn},
     {"+4000", "!AT;#", GoodKhxPoint, Tf},
     {"PN", "KHX", "PF"},
     "KHX test",
     {{TestKind::Khx, RunState::Stopped}}},
    {"while the +5Vstb start waits for its first point",
     only(false, false, false, true),
     {Tn},
     {"!S;5;5.02;1.5;#", Tf},
     {"PN", "+5Vstb", "PF"},
     "+5Vstb test",
     {{TestKind::Stb, RunState::Stopped}}},
    // A check that failed before the abort is not hidden by stopping early...
    {"during a KHX run with a failing point",
     {},
     {Tn, "!AT;#", LowKhxPoint},
     {"!ATE;#", Tf},
     {"PN", "KHX", "PF"},
     "KHX test",
     {{TestKind::Khx, RunState::Stopped}},
     "FAIL"},
    // ...but what the stand measures after it, with the PSU switched off, is not judged.
    {"during a KHX run that goes on after the abort",
     {},
     {Tn, "!AT;#", GoodKhxPoint},
     {LowKhxPoint, "!ATE;#", Tf},
     {"PN", "KHX", "PF"},
     "KHX test",
     {{TestKind::Khx, RunState::Stopped}}},
    {"at switching off",
     only(false, false, false, false),
     {Tn},
     {Tf},
     {"PN", "PF", "PF"},
     "switching off",
     std::nullopt},
};

class Aborted : public ::testing::TestWithParam<AbortCase> {};

TEST_P(Aborted, UnitSaysItsStepAndIsRecordedOnlyWhenAsked) {
    const AbortCase &c = GetParam();
    Sequence s;
    s.state->settings.sequence = c.settings; // AutoRecord as by default
    int runsStarted = 0;
    QObject::connect(&s.state->tests, &RunningTests::started, [&] { ++runsStarted; });
    s.run([&] { TestUnitClicked(s.program); });
    for (const QByteArray &move : c.before)
        s.play(move);
    const int startedBefore = runsStarted;
    s.play("abort");
    for (const QByteArray &move : c.late)
        s.play(move);

    EXPECT_EQ(s.sent(), c.sent);
    EXPECT_EQ(s.finished, QList<bool>{false});
    EXPECT_EQ(runsStarted, startedBefore);
    for (const TestKind test : AllTests)
        EXPECT_EQ(s.state->tests.phase(test), RunningTests::Phase::Idle) << testName(test);
    EXPECT_FALSE(s.controls.timers[names::TestWatchTimer].enabled);
    const QString reason = QStringLiteral("aborted by the operator at ") + c.step;
    const QString verdictLine = QLatin1String(c.verdict) + ": " + reason;
    EXPECT_EQ(s.controls.statusText, verdictLine);
    if (c.run) {
        ASSERT_TRUE(s.state->unit.run(c.run->first));
        EXPECT_EQ(s.state->unit.run(c.run->first)->state, c.run->second);
    }

    const UnitReport report = currentUnitReport(*s.state);
    EXPECT_EQ(report.verdictText(), c.verdict);
    EXPECT_EQ(report.verdictLine(), verdictLine);
    // Record Unit afterwards: the record says why.
    const UnitRecord record = ComposeUnitRecord(*s.state);
    EXPECT_EQ(record.serial, "SN-1");
    EXPECT_EQ(record.verdict, c.verdict);
    ASSERT_FALSE(record.checks.isEmpty());
    EXPECT_EQ(record.checks.back(),
              (RecordedCheck{SequenceTestName, "Test Unit", "every step", reason, "NOT RUN"}));

    s.run([&] { NewUnitClicked(*s.state, s.controls); });
    EXPECT_TRUE(currentUnitReport(*s.state).reason.isEmpty());
    EXPECT_FALSE(s.state->unit.aborted());
}

INSTANTIATE_TEST_SUITE_P(TestUnit, Aborted, ::testing::ValuesIn(Aborts), test::RowName());

// While it runs nothing that would pull the stand away can be pressed, a start button that its
// test's end gives back included; all of it comes back at the end.
TEST(TestUnit, HoldsTheButtonsThatWouldDisturbItUntilItEnds) {
    Sequence s;
    s.state->settings.TestIdleTimeout = 0;
    s.run([&] { TestUnitClicked(s.program); });
    for (const QByteArray &move : {Tn, QByteArray("!AT;#"), QByteArray("!ATE;#"), QByteArray("!FAMS;#")})
        s.play(move);
    for (const QLatin1StringView name :
         {names::bATStart, names::bStartPFC, names::bPSUON, names::bPSUOFF, names::bKHXLoad, names::bNewUnit,
          names::bRecordUnit, names::bTestUnit})
        EXPECT_FALSE(s.controls.enabled.value(name)) << name.data();
    EXPECT_TRUE(s.controls.enabled.value(names::bAbortUnit));
    EXPECT_TRUE(s.controls.timers[names::SequenceTimer].enabled);
    s.play("+65000");
    s.play("abort");
    EXPECT_TRUE(s.controls.enabled.value(names::bATStart));
    EXPECT_TRUE(s.controls.enabled.value(names::bTestUnit));
    EXPECT_FALSE(s.controls.enabled.value(names::bAbortUnit));
    EXPECT_FALSE(s.controls.timers[names::SequenceTimer].enabled);
}

// The line under the buttons: the step, the current run's own points as they arrive (its own
// time runs on the wall clock, so only the points are read here), and the unit's time on the
// sequence's clock, with the time left once a unit was tested with the same steps.
TEST(TestUnit, ProgressLineFollowsTheRunAndTheLastUnits) {
    Sequence s;
    s.state->settings.sequence = only(false, true, false, false);
    const auto line = [&] { return s.controls.texts[names::TestUnitProgress]; };
    const QList<QByteArray> unit = {"+3000",  Tn, "!FAMS;#", "+17000", "!FAM;0;95;87;41.5;1200;1300;#",
                                    "!FAE;#", Tf};
    s.run([&] { TestUnitClicked(s.program); });
    EXPECT_EQ(line(), "Step 1 of 3: switching on; unit 0:00 elapsed");
    for (const QByteArray &move : unit.mid(0, 5))
        s.play(move);
    EXPECT_TRUE(line().startsWith("Step 2 of 3: PFC / efficiency: 1 of 200 points, ")) << line();
    EXPECT_TRUE(line().endsWith("; unit 0:20 elapsed")) << line();
    for (const QByteArray &move : unit.mid(5))
        s.play(move);
    ASSERT_EQ(s.finished, QList<bool>{true});

    s.controls.texts[names::ReportSN] = QStringLiteral("SN-2");
    s.run([&] { TestUnitClicked(s.program); });
    s.play("+4000");
    EXPECT_EQ(line(), "Step 1 of 3: switching on; unit 0:04 elapsed, about 0:16 left");
    for (const QByteArray &move : {Tn, QByteArray("!FAMS;#"), QByteArray("+17000")})
        s.play(move);
    EXPECT_TRUE(line().endsWith("longer than the last units")) << line();
}

// A clean end records the unit, then empties the serial number box for the next unit; the unit
// keeps its serial number, whenever it is read.
TEST(TestUnit, EmptiesTheSerialNumberAfterRecording) {
    Sequence s;
    s.state->settings.sequence = only(false, false, false, false);
    s.run([&] { TestUnitClicked(s.program); });
    s.play(Tn);
    s.play(Tf);
    ASSERT_EQ(s.recorded.records.size(), 1);
    EXPECT_EQ(s.recorded.records[0].serial, "SN-1");
    EXPECT_EQ(s.state->psu.SN, "");
    EXPECT_EQ(s.controls.texts[names::ReportSN], "");
    EXPECT_EQ(ComposeUnitRecord(*s.state), s.recorded.records[0]);
    EXPECT_EQ(currentReportDocument(*s.state).psu.SN, "SN-1");
}

// A model's code scanned while a test runs waits for the next unit: the unit under test keeps
// the settings it began with, and the next one is judged by the plan and named with it.
TEST(TestUnit, APlanChosenWhileATestRunsJudgesFromTheNextUnitOn) {
    Sequence s;
    s.state->settings.sequence = only(false, false, false, false);
    const PlanReading reading =
        readPlan(IniFile::fromBytes("[Plan]\nName=PX-500\nRevision=B\nCodes=PX500\n[PSU]\nPower=500\n"));
    ASSERT_TRUE(reading.plan);
    s.state->plans.plans = {*reading.plan};
    s.run([&] { TestStartSent(*s.state, s.controls, TestKind::Noise); });
    s.controls.texts[names::ReportSN] = QStringLiteral("PX500");
    s.run([&] { TestUnitClicked(s.program); });
    EXPECT_EQ(s.controls.statusText,
              "A test is running: the next unit will be judged by test plan PX-500, revision B");
    EXPECT_FALSE(s.state->activePlan);
    EXPECT_EQ(s.controls.texts[names::ReportSN], "");

    s.run([&] { AbandonStart(*s.state, s.controls, TestKind::Noise); });
    s.controls.texts[names::ReportSN] = QStringLiteral("SN-2");
    s.run([&] { TestUnitClicked(s.program); });
    ASSERT_TRUE(s.state->activePlan);
    EXPECT_EQ(s.state->psu.Power, 500);
    EXPECT_FALSE(s.state->nextUnitPlan);
    s.play(Tn);
    s.play(Tf);
    ASSERT_EQ(s.recorded.records.size(), 1);
    EXPECT_EQ(s.recorded.records[0].serial, "SN-2");
    EXPECT_EQ(s.recorded.records[0].plan.name, "PX-500");

    // Back to the stand's own settings, chosen while a test runs: the same wait.
    s.run([&] { TestStartSent(*s.state, s.controls, TestKind::Noise); });
    s.run([&] { SelectPlan(*s.state, s.controls, nullptr); });
    EXPECT_EQ(s.controls.statusText,
              "A test is running: the next unit will be judged by the stand's own settings");
    EXPECT_TRUE(s.state->activePlan);
    s.run([&] { AbandonStart(*s.state, s.controls, TestKind::Noise); });
    s.controls.texts[names::ReportSN] = QStringLiteral("SN-3");
    s.run([&] { TestUnitClicked(s.program); });
    EXPECT_FALSE(s.state->activePlan);
    EXPECT_NE(s.state->psu.Power, 500);
}

struct RefusalCase {
    const char *name;
    void (*prepare)(Sequence &);
    const char *status;
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

const RefusalCase Refusals[] = {
    {"no serial number", [](Sequence &s) { s.controls.texts[names::ReportSN] = QStringLiteral("  "); },
     "Scan or type the unit's serial number first"},
    {"not connected", [](Sequence &s) { s.state->link.StandConnected = false; },
     "Connect to the stand first"},
    {"a test runs", [](Sequence &s) { s.run([&] { TestStartSent(*s.state, s.controls, TestKind::Noise); }); },
     "A test is running"},
};

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, SendsNothing) {
    Sequence s;
    GetParam().prepare(s);
    s.run([&] { TestUnitClicked(s.program); });
    EXPECT_TRUE(s.port.writes.isEmpty());
    EXPECT_FALSE(s.state->sequence.active());
    EXPECT_TRUE(s.controls.statusText.startsWith(QLatin1String(GetParam().status))) << s.controls.statusText;
}

INSTANTIATE_TEST_SUITE_P(TestUnit, Refused, ::testing::ValuesIn(Refusals));

} // namespace
