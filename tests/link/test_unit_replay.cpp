// Field logs re-judged unit by unit: small logs as the program writes them, replayed through the
// receive path, and the report of each unit the log holds, taken when the replay hands it over.
#include "operations/receive/LogReplay.h"
#include "operations/report/ReportActions.h"
#include "operations/unit/UnitUnderTest.h"
#include "support/ProgramFixture.h"
#include "support/StandSimProcess.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// A log's lines one second apart, as the traffic log writes them.
class LogText {
public:
    // The stamp is taken before the clock moves on, so the first entry reads 06:00:00 and the
    // second 06:00:01. Tests that compare times count entries from there.
    LogText &entry(const QByteArray &text) {
        bytes_ += TrafficLog::timeStamp(time_) + ": " + text + "\r\n";
        time_ = time_.addSecs(1);
        return *this;
    }
    LogText &received(const QByteArray &frames) { return entry("Received: " + frames); }
    LogText &sent(const QByteArray &frame) { return entry("Sent: " + frame); }
    // The marker text comes from unitBeginsEntry rather than being spelled out here, and it takes
    // up one second like the other entries.
    LogText &unit(const char *serial) { return entry(unitBeginsEntry({UnitStart::TestUnit, serial})); }
    // A whole grid in lines of a few hundred points, as the port delivers them.
    LogText &grid(const std::function<QByteArray(int)> &point) {
        // With the 12000 points of a grid this makes 24 entries, so 24 seconds of log time. The
        // inner loop runs to from + 500 without looking at GridPoints, so GridPoints has to stay a
        // multiple of 500.
        for (int from = 0; from < GridPoints; from += 500) {
            QByteArray frames;
            for (int n = from; n < from + 500; ++n)
                frames += point(n);
            received(frames);
        }
        return *this;
    }
    // This is a reference into the log. The case lambdas that end in bytes() deduce a plain
    // QByteArray as their return type, so the bytes are copied out before the local or temporary
    // LogText is gone.
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    QDateTime time_{QDate(2026, 12, 15), QTime(6, 0)};
};

// Two +12 V rails at nominal, the other inputs unconnected; +12V1 at `v12` where given.
QByteArray khxPoint(int n, float v12 = 12.0f) {
    QByteArray frame = "!G;" + QByteArray::number(n) + ";";
    for (int c = 1; c <= ChannelCount; ++c) {
        // Channel 4 is +12V1 and takes `v12`; channels 1 to 3 and 5 sit at their nominal voltage.
        // From channel 6 on the input reads 0.01 V, which has to stay far below a rail's voltage
        // to count as unconnected.
        const float v = c == 4 ? v12 : c <= 5 ? nominalVoltage(c) : 0.01f;
        frame += QByteArray::number(v, 'f', 3) + ";1.0;";
    }
    return frame + "#";
}

QByteArray noisePoint(int n) {
    QByteArray frame = "!N;" + QByteArray::number(n) + ";";
    // Every channel gets 10, connected or not, so a +12 V rail that must not be judged cannot be
    // told from its noise values.
    for (int c = 1; c <= ChannelCount; ++c)
        frame += "10;";
    return frame + "#";
}

// The sent frame carries the limits 300, 1200 and 1500 W and two +12 V rails, the same values the
// fixture puts in the settings. The run is complete because !ATE follows the whole grid.
LogText &khxRun(LogText &log, const std::function<QByteArray(int)> &point) {
    return log.sent("!ATS;0300;1200;1500;2;0;#").received("!AT;#").grid(point).received("!ATE;#");
}

// The run takes two entries: the sent start, then ten steps of 5.010 V and the end frame in one
// received line. `during` goes in right after step 4, so its frames arrive while the run is still
// open.
LogText &stbRun(LogText &log, const QByteArray &during = {}) {
    QByteArray points;
    for (int k = 0; k < 10; ++k)
        points += "!S;" + QByteArray::number(k) + ";5.010;0.5;#" + (k == 4 ? during : QByteArray());
    return log.sent("!STS;0025;0010;#").received(points + "!STE;#");
}

struct Judged {
    QString serial;
    UnitReport report;
    // The key is "test|name", as in Expected::check, and the first match wins. The result is null
    // when the report has no such row, so callers check it first. The pointer leads into this
    // object's own report.
    const CheckRow *row(const QString &check) const {
        for (const CheckRow &r : report.checks)
            if (r.test + "|" + r.name == check) return &r;
        return nullptr;
    }
};

struct Replayed : korvane::test::ProgramFixture {
    Replayed() {
        // These values stand in where a log does not say: the PFC case without a start frame
        // expects "total 1500 W assumed from the settings", which is t_max_power here.
        state->psu.Power = 500;
        AutoTestLimits &boxes = state->settings.autoTest;
        boxes.l_max_power = 300, boxes.h_max_power = 1200, boxes.t_max_power = 1500, boxes.rails_12V = 2;
        boxes.steps = 100; // what the settings say now; a log's sweep may have had another count
        QObject::connect(&replay, &LogReplay::unitBegins,
                         [this](const UnitBegins &entry, const QDateTime &) { serial = entry.serial; });
        QObject::connect(&replay, &LogReplay::unitEnds, [this] {
            // A stretch of log with neither a PWR_OK report nor a run adds no entry. One of the
            // two is enough: SN-B has no run but does have its 200 ms report, so it is kept.
            if (state->unit.pwrOkOnReports().empty() && !state->unit.run(TestKind::Khx) &&
                !state->unit.run(TestKind::Pfc) && !state->unit.run(TestKind::Noise) &&
                !state->unit.run(TestKind::Stb))
                return;
            // The report has to be taken inside the signal, while the state still holds this unit.
            // The serial was put aside by the unitBegins handler above.
            units.push_back({serial, currentUnitReport(*state)});
        });
    }
    // A failed ASSERT leaves just this function, not the test that called it. Callers therefore
    // check the number of units themselves before they index into them.
    void play(const QByteArray &log) {
        // The name shows up in the report's re-judged text, which the last test compares.
        const QString path = folder.filePath("field.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(log);
        // Closing flushes the buffered bytes; the replay opens the file by its path and would
        // otherwise find it incomplete.
        f.close();
        ASSERT_TRUE(replay.start(path, ReplayPace::Fastest));
        // A successful start() does not mean the log is through. The outcome and the units are
        // looked at once the replay has stopped running.
        ASSERT_TRUE(waitUntil([&] { return !replay.running(); }, 120000));
        ASSERT_EQ(replay.outcome(), LogReplay::Outcome::Done) << replay.error().toStdString();
    }
    LogReplay replay{program};
    QString serial;
    std::vector<Judged> units;
};

// `unit` is an index into the case's serials, counted from 0. `measured` needs to be just a part
// of the row's text, so a case can leave out wording it does not care about.
struct Expected {
    size_t unit;
    const char *check; // test|name
    CheckResult result;
    const char *measured; // a part of the row's text
};

// `serials` and `verdicts` run in parallel and must have the same length, since the test walks the
// serials and uses the same index for both. `log` is a function so that a log of thousands of
// points is built when its case runs, not when the cases are registered.
struct FieldCase {
    const char *why;
    std::function<QByteArray()> log;
    std::vector<const char *> serials; // the units judged, in order
    std::vector<Expected> rows;
    std::vector<UnitVerdict> verdicts;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FieldCase's namespace.
void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.why;
}

class FieldLogs : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldLogs, EachUnitIsJudgedOnWhatItsOwnRunsMeasured) {
    const FieldCase &c = GetParam();
    Replayed r;
    r.play(c.log());
    ASSERT_EQ(r.units.size(), c.serials.size());
    for (size_t i = 0; i < c.serials.size(); ++i) {
        EXPECT_EQ(r.units[i].serial, QLatin1String(c.serials[i]));
        EXPECT_EQ(r.units[i].report.verdict, c.verdicts[i]) << r.units[i].report.verdictLine().toStdString();
    }
    for (const Expected &e : c.rows) {
        const CheckRow *row = r.units[e.unit].row(QString::fromUtf8(e.check));
        ASSERT_TRUE(row) << e.check;
        EXPECT_EQ(row->result, e.result) << e.check << ": " << row->measured.toStdString();
        EXPECT_TRUE(row->measured.contains(QString::fromUtf8(e.measured))) << row->measured.toStdString();
    }
    EXPECT_TRUE(r.replay.warnings().isEmpty()) << r.replay.warnings().join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldLogs,
    ::testing::Values(
        FieldCase{"a shift: each unit has its own switching and runs, not the one before's",
                  [] {
                      LogText log;
                      log.received("!REP;Stand 4;#").unit("SN-A").received("!TN;620;#");
                      // SN-A's +5Vstb run passes, yet its 620 ms PWR_OK delay makes the unit fail.
                      // For SN-B the same +5Vstb test must come out as not run.
                      stbRun(log).received("!TF;20;#").entry(unitRecordedEntry({"FAIL", "SN-A"}));
                      // B's Noise start is never answered: B has no Noise run, not A's.
                      log.unit("SN-B").received("!TN;200;#").sent("!NTS;0300;1200;1500;2;0;#");
                      return log.received("!TF;20;#").bytes();
                  },
                  {"SN-A", "SN-B"},
                  {{0, "PSU|PWR_OK delay", CheckResult::Fail, "620 ms"},
                   {0, "+5Vstb|+5Vstb regulation", CheckResult::Pass, "0 of 10 steps outside"},
                   {1, "PSU|PWR_OK delay", CheckResult::Pass, "200 ms"},
                   {1, "Noise|Run", CheckResult::NotRun, "not run"},
                   {1, "+5Vstb|Run", CheckResult::NotRun, "not run"}},
                  {UnitVerdict::Fail, UnitVerdict::Incomplete}},
        FieldCase{"a failing run tested again after a reseat still counts within the attempt",
                  [] {
                      LogText log;
                      log.unit("SN-C");
                      // Point 7 of the first run is 11.2 V, 6.7 % under nominal, and the second
                      // run is at 12.0 V throughout. +12V1 must still fail because of run 1, while
                      // +12V2, untouched in both runs, passes.
                      khxRun(log, [](int n) { return khxPoint(n, n == 7 ? 11.2f : 12.0f); });
                      return khxRun(log, [](int n) { return khxPoint(n); }).bytes();
                  },
                  {"SN-C"},
                  {{0, "KHX|Cross-load regulation +12V1", CheckResult::Fail, "; 2 runs, failed: run 1"},
                   {0, "KHX|Cross-load regulation +12V2", CheckResult::Pass, "; 2 runs, none failed"},
                   {0, "KHX|Run", CheckResult::Pass, "12000 of 12000 points; 2 runs"}},
                  {UnitVerdict::Fail}},
        FieldCase{"no start frame: the steps the stand swept, not the settings' count",
                  [] {
                      // No sent frame gives the sweep's parameters, but !FAE closes it after
                      // points 0 to 199. The step count is therefore 200, although the settings
                      // say 100.
                      QByteArray points = "!MVC;230.1;0;0;1;#!FAMS;#";
                      for (int k = 0; k < 200; ++k)
                          points += "!FAM;" + QByteArray::number(k) + ";95;88;40.0;1000;1000;#";
                      return LogText().unit("SN-D").received(points + "!FAE;#").bytes();
                  },
                  {"SN-D"},
                  {{0, "PFC|Run", CheckResult::Pass,
                    "200 of 200 points; start not seen: 200 steps from the points that arrived, total 1500 W "
                    "assumed from the settings"},
                   {0, "PFC|Efficiency and 80 PLUS level", CheckResult::Pass, "20 %: 88.0 %"}},
                  {UnitVerdict::Incomplete}},
        FieldCase{"no start frame and no end: the steps are not known, so efficiency is not judged",
                  [] {
                      QByteArray points = "!FAMS;#";
                      // Without !FAE, 150 points may be the whole sweep or the part before it
                      // broke off, so no step can be given a load. The efficiency of 60 % would
                      // stand out if it were judged all the same.
                      for (int k = 0; k < 150; ++k)
                          points += "!FAM;" + QByteArray::number(k) + ";95;60;40.0;1000;1000;#";
                      return LogText().unit("SN-E").received(points).bytes();
                  },
                  {"SN-E"},
                  {{0, "PFC|Efficiency and 80 PLUS level", CheckResult::NotRun,
                    "the load of each step is not known"}},
                  {UnitVerdict::Incomplete}},
        FieldCase{"a rail the unit has but the Noise run was started without",
                  [] {
                      LogText log;
                      // One cross-load point with +12V2 at 12 V is enough to show that the unit
                      // has that rail. The Noise start then names one +12 V rail, so +12V2 is
                      // reported as not measured although its channel carries 10 like the others.
                      log.unit("SN-F").sent("!ATS;0300;1200;1500;2;0;#").received("!AT;#" + khxPoint(0));
                      log.sent("!NTS;0300;1200;1500;1;0;#").received("!NTS;#");
                      return log.grid(noisePoint).received("!NTE;#").bytes();
                  },
                  {"SN-F"},
                  {{0, "Noise|Noise +12V1", CheckResult::Pass, "highest 10 mV"},
                   {0, "Noise|Noise +12V2", CheckResult::NotRun,
                    "not measured: the run was started with 1 +12 V rails"}},
                  {UnitVerdict::Incomplete}},
        FieldCase{"the stand's error report during a run stands under that run",
                  [] {
                      LogText log;
                      // Code 0 comes before and after the run and code 3 twice within it. The run
                      // still passes; the error is added to its text and does not change the
                      // result.
                      log.unit("SN-G").received("!ERR;0;#");
                      return stbRun(log, "!ERR;3;#!ERR;3;#").received("!ERR;0;#").bytes();
                  },
                  {"SN-G"},
                  {{0, "+5Vstb|Run", CheckResult::Pass, "10 of 10 points; the stand reported Error #3"}},
                  {UnitVerdict::Incomplete}}),
    korvane::test::RowName());

// Before units were marked in the log: one unit, and the replay says when that looks wrong.
TEST(FieldLogs, AnOldLogIsOneUnitAndTheReplaySaysWhenItHoldsMore) {
    struct Case {
        const char *why;
        std::function<QByteArray()> log;
        QStringList warnings;
    } cases[] = {
        {"one switch-on cycle and one run of each test",
         [] { return stbRun(LogText().received("!TN;200;#")).bytes(); },
         {}},
        {"two switch-on cycles",
         [] {
             // Both !TN reports fall into the same unmarked log, with a complete +5Vstb run
             // between them. The second switch-on is what brings the warning.
             LogText log;
             return stbRun(log.received("!TN;200;#!TF;20;#")).received("!TN;210;#!TF;20;#").bytes();
         },
         {"the log marks no units and the PSU was switched on more than once: everything in it is judged as "
          "one unit"}},
        {"a second complete run of a test",
         [] {
             LogText log;
             return stbRun(stbRun(log)).bytes();
         },
         {"the log marks no units and the +5Vstb test ran to its end more than once: everything in it is "
          "judged as one unit"}},
    };
    for (const Case &c : cases) {
        Replayed r;
        r.play(c.log());
        // The count stays at one whatever the warning says. The warnings are compared as a whole
        // list, so the first case also proves that an ordinary old log brings none.
        EXPECT_EQ(r.units.size(), 1u) << c.why;
        EXPECT_EQ(r.replay.warnings(), c.warnings) << c.why;
    }
}

// Saved after a replay, the report says when the unit was tested (the log's time, not now), on
// which stand, and that it was judged again from the log.
TEST(FieldLogs, AReplayedUnitsReportSaysWhereItsNumbersCameFrom) {
    Replayed r;
    // The command line writes the report while the log plays, the window after it.
    QString standWhilePlaying;
    // Qt calls slots in the order they were connected, so this runs after the fixture's own
    // unitEnds handler and sees the state at the same moment.
    QObject::connect(&r.replay, &LogReplay::unitEnds,
                     [&] { standWhilePlaying = currentReportDocument(*r.state).standText; });
    LogText log;
    log.received("!REP;Stand 4;#").unit("SN-H");
    r.play(stbRun(log).bytes());
    EXPECT_EQ(standWhilePlaying, "Stand 4");
    const ReportDocument document = currentReportDocument(*r.state);
    // The stand's report is logged at 06:00:00, the unit's marker at 06:00:01, the sent start at
    // 06:00:02 and the points at 06:00:03. The test time is thus the start of the run, and the
    // sequence lasts the 1000 ms up to the points.
    EXPECT_EQ(document.testedAt, QDateTime(QDate(2026, 12, 15), QTime(6, 0, 2)));
    EXPECT_EQ(document.sequenceMs, 1000);
    EXPECT_EQ(document.standText, "Stand 4");
    EXPECT_EQ(document.psu.SN, "SN-H");
    EXPECT_TRUE(
        document.rejudged.startsWith("from the traffic log field.txt with the settings settings.ini, on "))
        << document.rejudged.toStdString();
    // A unit tested afresh is not re-judged.
    ClearUnit(*r.state, r.controls);
    EXPECT_TRUE(currentReportDocument(*r.state).rejudged.isEmpty());
}

} // namespace
