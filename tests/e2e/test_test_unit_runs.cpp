// "Test Unit" against the simulator: a scanned serial number and Enter run the whole sequence
// through the real window and serial port, and the unit lands in the results file beside the
// program with its switching measured.
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "history/ResultsDatabase.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// The clean unit of the report runs: DC-DC, rated 500 W, tested at its rating.
const QByteArray UnitSettings = "[PSU]\nVendor=Acme\nModel=PX-500\nPower=500\n"
                                "[ATS]\nl_max_power=200\nh_max_power=300\nt_max_power=500\nrails_12V=2\n"
                                "psu_type=1\nsteps=200\npower_5vstb=25\n";

struct Stored {
    QString serial, verdict;
    QStringList switching; // "name|result" of the PWR_OK rows
};

QList<Stored> storedUnits(const QString &path) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec("SELECT id, serial, verdict FROM units ORDER BY id"));
    QList<Stored> units;
    while (q.next()) {
        Stored u{q.value(1).toString(), q.value(2).toString(), {}};
        QSqlQuery c(db.connection());
        c.prepare("SELECT name, result FROM checks WHERE unit_id = ? AND name LIKE 'PWR_OK%' ORDER BY seq");
        c.addBindValue(q.value(0));
        EXPECT_TRUE(c.exec());
        while (c.next())
            u.switching << c.value(0).toString() + '|' + c.value(1).toString();
        units << u;
    }
    return units;
}

struct UnitCase {
    const char *name;
    QStringList simOptions;
    const char *verdict;  // nullptr: the sequence ends early and nothing is recorded
    const char *status;   // how the status bar ends it
    const char *progress; // and the progress line of the Report page
};

void PrintTo(const UnitCase &c, std::ostream *os) {
    *os << c.name;
}

class TestUnitRun : public ::testing::TestWithParam<UnitCase> {};

TEST_P(TestUnitRun, ScannedUnitIsTestedJudgedAndRecorded) {
    const UnitCase &c = GetParam();
    korvane::test::WindowBench b(QStringList(c.simOptions) << "--seed"
                                                           << "7",
                                 UnitSettings);
    ASSERT_TRUE(b.connect());
    auto *serial = b.find<QLineEdit>(names::ReportSN);
    serial->setFocus();
    QTest::keyClicks(serial, "SEQ-0001");
    QTest::keyClick(serial, Qt::Key_Return);
    ASSERT_TRUE(b.state->sequence.active()) << b.label(names::statusPanel(1)).toStdString();
    // What would pull the stand away is held, the menu's actions included, and given back after.
    const auto held = [&] {
        return !b.find<QAction>(names::mSettings)->isEnabled() &&
               !b.find<QAbstractButton>(names::bNewUnit)->isEnabled() &&
               b.find<QAbstractButton>(names::bAbortUnit)->isEnabled();
    };
    EXPECT_TRUE(held());
    // The bar under the Auto-testing box follows the whole sequence from the press on.
    auto *bar = b.find<QProgressBar>(names::TestProgress);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(bar->format().startsWith("Step 1 of 6: switching on; unit 0:00 elapsed"))
        << bar->format().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !b.state->sequence.active(); }, 280000));
    EXPECT_TRUE(b.find<QAction>(names::mSettings)->isEnabled());
    EXPECT_TRUE(b.find<QAbstractButton>(names::bNewUnit)->isEnabled());
    EXPECT_FALSE(b.find<QAbstractButton>(names::bAbortUnit)->isEnabled());

    const QList<Stored> stored = storedUnits(b.folder.filePath("results.sqlite"));
    if (c.verdict) {
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].serial, "SEQ-0001");
        EXPECT_EQ(stored[0].verdict, QLatin1String(c.verdict));
        EXPECT_EQ(stored[0].switching,
                  QStringList({"PWR_OK delay|PASS", "PWR_OK off time after switch-off|PASS"}));
        EXPECT_TRUE(serial->text().isEmpty());
        EXPECT_TRUE(serial->hasFocus());
        // The box waits for the next scan, but the Report page's unit keeps its serial number:
        // its report is named by it and says it.
        const QString pdf = b.folder.filePath("unit.pdf");
        b.prompts.fileNames = {pdf};
        b.click(names::bSaveReport);
        ASSERT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
        ASSERT_FALSE(b.prompts.fileDialogs.isEmpty());
        EXPECT_TRUE(b.prompts.fileDialogs.back().endsWith(" SEQ-0001.pdf")) << b.prompts.fileDialogs.back();
        QProcess text;
        text.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
        const QString firstPage = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(firstPage.contains(QRegularExpression("Serial number: +SEQ-0001"))) << firstPage;
    } else {
        EXPECT_TRUE(stored.isEmpty());
        // Still the unit's, selected: the next scan replaces it, Enter tests it again.
        EXPECT_TRUE(serial->hasFocus());
        EXPECT_EQ(serial->selectedText(), "SEQ-0001");
    }
    EXPECT_TRUE(b.label(names::statusPanel(1)).startsWith(QLatin1String(c.status)))
        << b.label(names::statusPanel(1)).toStdString();
    EXPECT_TRUE(b.label(names::TestUnitProgress).startsWith(QLatin1String(c.progress)))
        << b.label(names::TestUnitProgress).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Simulator, TestUnitRun,
    ::testing::Values(
        UnitCase{"clean unit", {}, "PASS", "Unit SEQ-0001 recorded (PASS).", "Unit SEQ-0001: PASS"},
        UnitCase{"a rail that sags",
                 {"--sag-rail", "+12V2"},
                 "FAIL",
                 "Unit SEQ-0001 recorded (FAIL).",
                 "Unit SEQ-0001: FAIL"},
        UnitCase{"a stand that vanishes mid-test",
                 {"--vanish-after", "3000"},
                 nullptr,
                 "KHX test interrupted by Disconnect",
                 "Test Unit ended: the KHX test was cut short"}),
    korvane::test::RowName());

} // namespace
