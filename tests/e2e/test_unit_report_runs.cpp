/*
 * Runs the stand's tests through the real window against the simulator and checks what the Report
 * page makes of them. UnitBench fixes the simulator's seed, presses the buttons, waits on the
 * shared unit state for a run to end, and reads the page's widgets back as plain strings. The
 * connection must be up before a run starts. The page may follow the run's end with a delay, so
 * the tests poll for the expected verdict or row before comparing anything else. FaultyStand takes
 * a table of simulator faults through that same path.
 */
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// A DC-DC unit (type 1) rated 500 W, tested at its rating; the +5Vstb rail at 25 W.
const QByteArray UnitSettings = "[PSU]\nVendor=Acme\nModel=PX-500\nSN=E2E-0001\nPower=500\n"
                                "[ATS]\nl_max_power=200\nh_max_power=300\nt_max_power=500\nrails_12V=2\n"
                                "psu_type=1\nsteps=200\npower_5vstb=25\n";

struct UnitBench : korvane::test::WindowBench {
    // The list is taken by value, so adding the seed leaves the caller's own list alone: a case's
    // {"--trip-above", "400"} stays as it is, while the simulator gets those two options followed
    // by "--seed" and "7".
    explicit UnitBench(QStringList simOptions)
        : WindowBench(simOptions << "--seed"
                                 << "7",
                      UnitSettings) {}

    // Presses a start button and waits until the stand has ended that test's run.
    bool runTest(const QString &button, TestKind test) {
        // A test that has not run yet has no run at all, which counts as not ended, so polling can
        // begin right after the click. The tests here start each kind of test at most once per
        // bench, so an ended run is the one just started.
        const auto ended = [&] {
            const auto &run = state->unit.run(test);
            return run && run->state == RunState::Ended;
        };
        click(button);
        return waitUntil(ended, 240000);
    }
    // Switches the PSU on and off, so the stand reports its PWR_OK times.
    bool switchPsu() {
        // Switch-off waits for a PWR_OK report from the switch-on, so that the unit has times for
        // both directions. If either report fails to come, the result is false.
        click(names::bPSUON);
        if (!waitUntil([&] { return !state->unit.pwrOkOnReports().empty(); })) return false;
        click(names::bPSUOFF);
        return waitUntil([&] { return !state->unit.pwrOkOffReports().empty(); });
    }
    void showReport() { find<QTabWidget>(names::PC)->setCurrentWidget(find<QWidget>(names::TSReport)); }
    QString verdict() { return find<QLabel>(names::ReportVerdict)->text(); }
    // The limit column of the row "test|check".
    QString limitOf(const QString &check) {
        // The first row whose two leading cells match wins: "KHX|Cross-load regulation +12V1"
        // needs "KHX" in column 0 and the rest in column 1. With no such row the result is an
        // empty string, which fails a caller looking for any text in it.
        auto *table = find<QTableWidget>(names::ReportChecks);
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() + "|" + table->item(r, 1)->text() == check)
                return table->item(r, 2)->text();
        return {};
    }
    // "test|check|result" of every row of the Report page's table.
    QStringList rows() {
        // Limit and measured value, columns 2 and 3, are left out, so a test can name a whole row
        // as fixed text without knowing the reading.
        auto *table = find<QTableWidget>(names::ReportChecks);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r)
            rows << table->item(r, 0)->text() + "|" + table->item(r, 1)->text() + "|" +
                        table->item(r, 4)->text();
        return rows;
    }
};

TEST(UnitReportRuns, ARailThatSagsAtHighLoadFailsTheUnitByName) {
    UnitBench b({"--sag-rail", "+12V2"});
    ASSERT_TRUE(b.connect());
    ASSERT_TRUE(b.runTest(names::bATStart, TestKind::Khx));
    auto *progress = b.find<QProgressBar>(names::TestProgress);
    // The run's state and the bar's text need not change at the same moment, so the text is
    // awaited before its point count is compared.
    ASSERT_TRUE(waitUntil([&] { return progress->format().contains("ended"); }));
    EXPECT_TRUE(progress->format().startsWith("Cross-load (KHX): 12000 of 12000 points"))
        << progress->format().toStdString();
    b.showReport();
    // Only the KHX test has run, yet the verdict must be FAIL and not INCOMPLETE: one failed check
    // outweighs the tests still to be done.
    ASSERT_TRUE(waitUntil([&] { return b.verdict() == "FAIL"; }));
    const QStringList rows = b.rows();
    EXPECT_TRUE(rows.contains("KHX|Cross-load regulation +12V2|FAIL")) << rows.join("\n").toStdString();
    // The neighbouring rail must still pass, which shows that the failure is pinned to the sagging
    // rail and not to the whole run.
    EXPECT_TRUE(rows.contains("KHX|Cross-load regulation +12V1|PASS")) << rows.join("\n").toStdString();
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

TEST(UnitReportRuns, ACleanUnitPassesAfterAllFourTestsAndItsPdfSaysSo) {
    UnitBench b({});
    ASSERT_TRUE(b.connect());
    ASSERT_TRUE(b.runTest(names::bATStart, TestKind::Khx));
    ASSERT_TRUE(b.runTest(names::bStartPFC, TestKind::Pfc));
    ASSERT_TRUE(b.runTest(names::bStartNoise, TestKind::Noise));
    ASSERT_TRUE(b.runTest(names::bSTStart, TestKind::Stb));
    ASSERT_TRUE(b.switchPsu());
    b.showReport();
    // Waiting for anything but INCOMPLETE, and not for PASS, lets a FAIL reach the next line at
    // once, where the rows are printed with it.
    ASSERT_TRUE(waitUntil([&] { return b.verdict() != "INCOMPLETE"; })) << b.rows().join("\n").toStdString();
    EXPECT_EQ(b.verdict(), "PASS") << b.rows().join("\n").toStdString();

    const QString pdf = b.folder.filePath("unit.pdf");
    b.prompts.fileNames = {pdf};
    b.click(names::bSaveReport);
    ASSERT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    // This is false as well when pdftotext cannot be started, so a machine without the tool fails
    // here and not on the missing words below.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("E2E-0001")) << words.toStdString();
    EXPECT_TRUE(words.contains("PASS"));
    EXPECT_TRUE(words.contains("Korvane stand simulator")); // the stand's greeting
}

// The simulator's faults that a unit's verdict must see through, each run through the window.
struct FaultCase {
    const char *why;
    QStringList simOptions;
    const char *button;
    TestKind test;
    // Its first two parts also serve as the key for finding the row's limit.
    const char *row;           // "test|check|result" the Report page must show
    const char *limit;         // a part of that row's limit
    // "-" stands for no such row: it is compared as "-|", which no row of these runs begins with.
    const char *absent;        // "test|check" of a row it must not show
    const char *afterRun = ""; // what the stand says after the run, typed into the Debug tab's Receive
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as FaultCase; without it a failing case would be printed as raw bytes.
void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.why;
}

class FaultyStand : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyStand, IsJudgedOnWhatTheRunMeasured) {
    const FaultCase &c = GetParam();
    UnitBench b(c.simOptions);
    ASSERT_TRUE(b.connect());
    // The poll brings the mains in before the run starts.
    ASSERT_TRUE(waitUntil([&] { return b.label(names::ACVLabel).contains(QRegularExpression("[0-9]")); }));
    ASSERT_TRUE(b.runTest(QLatin1String(c.button), c.test));
    // The default "" ends at its first character, so cases without a message skip this step.
    // Otherwise the mains label must read 0 V before the report is examined, which proves that the
    // limit found later cannot come from the present reading.
    if (*c.afterRun) {
        b.find<QLineEdit>(names::DebugEdit1)->setText(QLatin1String(c.afterRun));
        b.click(names::bDebugReceive);
        EXPECT_EQ(b.label(names::ACVLabel), "Voltage: 0 V");
    }
    b.showReport();
    const QString row = QLatin1String(c.row);
    // This wait also guards the loop below, which would pass without checking anything on a table
    // that is still empty.
    ASSERT_TRUE(waitUntil([&] { return b.rows().contains(row); })) << b.rows().join("\n").toStdString();
    // section keeps parts 0 to 1: "KHX|Cross-load regulation +12V1|FAIL" becomes "KHX|Cross-load
    // regulation +12V1", the form limitOf expects.
    EXPECT_TRUE(b.limitOf(row.section('|', 0, 1)).contains(QLatin1String(c.limit)));
    for (const QString &r : b.rows())
        EXPECT_FALSE(r.startsWith(QLatin1String(c.absent) + "|")) << r.toStdString();
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

// The cases lean on UnitSettings. The 400 W trip lies below t_max_power=500, so the run goes past
// it, and rails_12V=2 is why +12V2 is judged while +12V3 must have no row. Mains of 240 V must
// select the 230 V table even after the stand has reported 0 V.
INSTANTIATE_TEST_SUITE_P(
    Options, FaultyStand,
    ::testing::Values(FaultCase{"a unit that trips above 400 W reads 0 V and fails",
                                {"--trip-above", "400"},
                                names::bATStart.data(),
                                TestKind::Khx,
                                "KHX|Cross-load regulation +12V1|FAIL",
                                "V",
                                "-"},
                      FaultCase{"unconnected +12 V inputs reading 10 mV are not judged",
                                {"--residual-mv", "10"},
                                names::bATStart.data(),
                                TestKind::Khx,
                                "KHX|Cross-load regulation +12V2|PASS",
                                "V",
                                "KHX|Cross-load regulation +12V3"},
                      FaultCase{"the mains the run ran on picks the table, not 0 V after it",
                                {"--mains", "240"},
                                names::bStartPFC.data(),
                                TestKind::Pfc,
                                "PFC|Efficiency and 80 PLUS level|PASS",
                                "230 V EU internal",
                                "-",
                                "!MVC;0;0;0;0;#"},
                      FaultCase{"a +5Vstb run that starts after the start wait still ends",
                                {"--settle-ms", "6000"},
                                names::bSTStart.data(),
                                TestKind::Stb,
                                "+5Vstb|Run|PASS",
                                "points",
                                "-"}),
    korvane::test::RowName());

} // namespace
