#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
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
    explicit UnitBench(QStringList simOptions)
        : WindowBench(simOptions << "--seed"
                                 << "7",
                      UnitSettings) {}

    // Presses a start button and waits until the stand has ended that test's run.
    bool runTest(const QString &button, TestKind test) {
        const auto ended = [&] {
            const auto &run = state->unit.run(test);
            return run && run->state == RunState::Ended;
        };
        click(button);
        return waitUntil(ended, 240000);
    }
    void showReport() {
        main->window().findChild<QTabWidget *>(names::PC)->setCurrentWidget(
            main->window().findChild<QWidget *>(names::TSReport));
    }
    QString verdict() { return main->window().findChild<QLabel *>(names::ReportVerdict)->text(); }
    // "test|check|result" of every row of the Report page's table.
    QStringList rows() {
        auto *table = main->window().findChild<QTableWidget *>(names::ReportChecks);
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
    auto *progress = b.main->window().findChild<QProgressBar *>(names::TestProgress);
    ASSERT_TRUE(waitUntil([&] { return progress->format().contains("ended"); }));
    EXPECT_TRUE(progress->format().startsWith("Cross-load (KHX): 12000 of 12000 points"))
        << progress->format().toStdString();
    b.showReport();
    ASSERT_TRUE(waitUntil([&] { return b.verdict() == "FAIL"; }));
    const QStringList rows = b.rows();
    EXPECT_TRUE(rows.contains("KHX|Cross-load regulation +12V2|FAIL")) << rows.join("\n").toStdString();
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
    b.showReport();
    ASSERT_TRUE(waitUntil([&] { return b.verdict() != "INCOMPLETE"; })) << b.rows().join("\n").toStdString();
    EXPECT_EQ(b.verdict(), "PASS") << b.rows().join("\n").toStdString();

    const QString pdf = b.folder.filePath("unit.pdf");
    b.prompts.fileNames = {pdf};
    b.click(names::bSaveReport);
    ASSERT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("E2E-0001")) << words.toStdString();
    EXPECT_TRUE(words.contains("PASS"));
    EXPECT_TRUE(words.contains("Korvane stand simulator")); // the stand's greeting
}

} // namespace
