// A model's code scanned on the Report page selects its test plan against the simulator; the
// next scan tests the unit by the plan, and the record names the plan that judged it.
#include "core/ControlNames.h"
#include "history/HistoryCsv.h"
#include "history/ResultsDatabase.h"
#include "plans/TestPlan.h"
#include "support/WindowBench.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// The stand is set up for another, bigger model; only the plan makes this a 500 W test.
const QByteArray StandSettings = "[PSU]\nVendor=Acme\nModel=PX-1400\nPower=1400\n"
                                 "[ATS]\nl_max_power=200\nh_max_power=1200\nt_max_power=1400\n";
const QByteArray Plan = "; the simulated 500 W unit\n"
                        "[Plan]\nName=PX-500\nRevision=B\nCodes=PX500-MODEL\n"
                        "[PSU]\nModel=PX-500\nPower=500\n"
                        "[ATS]\nh_max_power=300\nt_max_power=500\nrails_12V=2\npsu_type=1\nsteps=200\n"
                        "power_5vstb=25\n"
                        "[Sequence]\nNoise=0\n";

void scan(QLineEdit *box, const char *text) {
    box->setFocus();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(PlanRun, AScannedModelCodeSelectsThePlanThatJudgesAndNamesTheUnit) {
    test::WindowBench b({"--seed", "7"}, StandSettings, {{"plans/px500.ini", Plan}});
    const TestPlan plan = *readPlan(b.folder.filePath("plans/px500.ini")).plan;
    auto *plans = b.find<QComboBox>(names::ReportPlan);
    ASSERT_EQ(plans->count(), 2);
    EXPECT_EQ(plans->itemText(1), "PX-500, revision B");
    EXPECT_EQ(b.label(names::ReportPlanInfo), noPlanText());
    ASSERT_TRUE(b.connect());

    auto *serial = b.find<QLineEdit>(names::ReportSN);
    scan(serial, "PX500-MODEL");
    EXPECT_FALSE(b.state->sequence.active());
    EXPECT_TRUE(serial->text().isEmpty());
    EXPECT_EQ(b.state->psu.SN, "");
    EXPECT_EQ(plans->currentIndex(), 1);
    EXPECT_EQ(b.label(names::ReportPlanInfo), planLine(plan));
    EXPECT_EQ(b.label(names::ReportModel), "PX-500");
    EXPECT_EQ(b.label(names::statusPanel(1)), "Test plan PX-500, revision B: scan the unit's serial number");
    // The boxes the plan holds show its values and take no typing; the one it leaves out is the stand's.
    EXPECT_EQ(b.find<QLineEdit>(names::testEdit(3))->text(), "500");
    EXPECT_FALSE(b.find<QLineEdit>(names::testEdit(3))->isEnabled());
    EXPECT_EQ(b.find<QLineEdit>(names::testEdit(1))->text(), "200");
    EXPECT_TRUE(b.find<QLineEdit>(names::testEdit(1))->isEnabled());

    scan(serial, "SEQ-0002");
    ASSERT_TRUE(b.state->sequence.active()) << b.label(names::statusPanel(1)).toStdString();
    ASSERT_TRUE(waitUntil([&] { return !b.state->sequence.active(); }, 280000));
    EXPECT_EQ(b.label(names::statusPanel(1)), "Unit SEQ-0002 recorded (PASS).");

    ResultsDatabase db = ResultsDatabase::sqlite(b.folder.filePath("results.sqlite"));
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec("SELECT serial, verdict, rated_power, plan_name, plan_revision, plan_fingerprint, id "
                       "FROM units"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "SEQ-0002");
    EXPECT_EQ(q.value(1).toString(), "PASS");
    EXPECT_EQ(q.value(2).toInt(), 500);
    EXPECT_EQ(q.value(3).toString(), "PX-500");
    EXPECT_EQ(q.value(4).toString(), "B");
    EXPECT_EQ(q.value(5).toString(), plan.fingerprint);
    const QList<HistoryRow> listed = db.page({}, {}, 10);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(historyPlanText(listed[0]), "PX-500, revision B, fingerprint " + plan.shortFingerprint());
    // The plan leaves the noise test out: it is not asked of the unit, so it has no rows.
    QSqlQuery noise(db.connection());
    ASSERT_TRUE(noise.exec("SELECT COUNT(*) FROM checks WHERE test = 'Noise'") && noise.next());
    EXPECT_EQ(noise.value(0).toInt(), 0);

    // The unit's files name the plan too.
    const QString pdf = b.folder.filePath("unit.pdf"), csv = b.folder.filePath("unit.csv");
    b.prompts.fileNames = {pdf, csv};
    b.click(names::bSaveReport);
    b.click(names::bExportCsv);
    ASSERT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    const QString firstPage = QString::fromUtf8(text.readAllStandardOutput());
    // The page's font sets "fi" as one glyph.
    EXPECT_TRUE(firstPage.contains(QRegularExpression(QString::fromUtf8("Test plan: +PX-500, revision B, "
                                                                        "(fi|\uFB01)ngerprint ") +
                                                      plan.shortFingerprint())))
        << firstPage;
    QFile checks(csv);
    ASSERT_TRUE(checks.open(QIODevice::ReadOnly));
    EXPECT_TRUE(checks.readAll().endsWith("Unit,Test plan,PX-500,B," + plan.fingerprint.toLatin1() + "\r\n"));

    // settings.ini keeps the stand's own values under the plan.
    QFile ini(b.folder.filePath("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains("Power=1400")) << written.constData();
    EXPECT_TRUE(written.contains("Model=PX-1400")) << written.constData();
}

// The plan the stand ran by survives a restart; one gone by then is said, and the stand's own
// settings judge.
TEST(PlanRun, TheActivePlanSurvivesARestart) {
    test::WindowBench b({"--seed", "7"}, StandSettings, {{"plans/px500.ini", Plan}});
    const TestPlan plan = *readPlan(b.folder.filePath("plans/px500.ini")).plan;
    scan(b.find<QLineEdit>(names::ReportSN), "PX500-MODEL");
    ASSERT_TRUE(b.state->activePlan);
    const auto restart = [&] {
        b.main.reset();
        b.state = std::make_unique<ProgramState>();
        b.state->basePath = b.folder.path() + "/";
        b.main = std::make_unique<ProgramRoot>(*b.state, &b.prompts);
    };
    restart();
    EXPECT_EQ(b.label(names::ReportPlanInfo), planLine(plan));
    EXPECT_EQ(b.find<QComboBox>(names::ReportPlan)->currentIndex(), 1);
    EXPECT_EQ(b.state->psu.Power, 500);
    EXPECT_EQ(b.label(names::ReportModel), "PX-500");
    EXPECT_EQ(b.label(names::statusPanel(1)), "Test plan PX-500, revision B judges, as before the restart");
    EXPECT_TRUE(b.prompts.informations.isEmpty()) << b.prompts.informations.join('\n').toStdString();

    ASSERT_TRUE(QFile::remove(b.folder.filePath("plans/px500.ini")));
    restart();
    EXPECT_FALSE(b.state->activePlan);
    EXPECT_EQ(b.state->psu.Power, 1400);
    EXPECT_EQ(b.label(names::ReportPlanInfo), noPlanText());
    EXPECT_EQ(b.prompts.informations,
              QStringList{"The test plan PX-500 the stand ran by is not among its plans "
                          "now: the stand's own settings judge until a plan is chosen."});
}

} // namespace
