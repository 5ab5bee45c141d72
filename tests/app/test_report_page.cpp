/*
 * Drives the Report page in the main window by typing, clicking and feeding it reply frames as if
 * the stand had sent them. Frames change the unit in the state, and the page picks that up on a
 * later refresh, so tests wait for the verdict or the progress bar instead of reading at once.
 * Edits in the page go the other way, into the state and settings.ini, and are checked in both.
 * File dialogs and questions are answered from scripted lists filled before the click.
 */
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "operations/receive/ReceiveText.h"
#include "operations/settings/SettingsFile.h"
#include "platform/IniFile.h"
#include "support/ProgramWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/StandSimProcess.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// The main window offscreen; replies typed into the program as if the stand sent them.
struct ReportWindow : ::testing::Test, korvane::test::ProgramWindow {
    ReportWindow() { state->psu.SN = "A-1"; } // as if typed in PSU Info after start-up
    // Hands the frames straight to the receiving code and hides the `receive` of ProgramWindow.
    void receive(const QByteArray &frames) { ReceiveText(main->program(), frames); }
    void showReport() { find<QTabWidget>(names::PC)->setCurrentWidget(find(names::TSReport)); }
    QString verdict() { return find<QLabel>(names::ReportVerdict)->text(); }
    // Reads settings.ini from disk each time, so it shows what was saved, not what the program
    // holds.
    QString ini(const char *section, const char *key) {
        return IniFile::load(settingsPath(*state)).value(section, key, "<missing>");
    }
};

TEST_F(ReportWindow, ThePageComesAfterDebugWithTheUnitAndAnIncompleteVerdict) {
    auto *pages = find<QTabWidget>(names::PC);
    EXPECT_EQ(pages->indexOf(find(names::TSReport)), pages->indexOf(find(names::DebugTab)) + 1);
    showReport();
    EXPECT_EQ(find<QLineEdit>(names::ReportSN)->text(), "A-1");
    EXPECT_EQ(find<QLabel>(names::ReportPower)->text(), "not set");
    EXPECT_EQ(verdict(), "INCOMPLETE");
    EXPECT_EQ(find<QLabel>(names::ReportVerdict)->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(find<QTableWidget>(names::ReportChecks)->rowCount(),
              6); // four tests not run, two switching times
    EXPECT_EQ(find<QTableWidget>(names::ReportChecks)->horizontalHeaderItem(3)->text(), "Measured");
    EXPECT_FALSE(find<QProgressBar>(names::TestProgress)->isVisible());
}

TEST_F(ReportWindow, SerialNumberAndOperatorAreKeptAndEnterTestsTheScannedUnit) {
    showReport();
    auto *sn = find<QLineEdit>(names::ReportSN);
    sn->setFocus();
    sn->selectAll();
    // Enter in an empty box moves on.
    QTest::keyClick(sn, Qt::Key_Delete);
    // The box was emptied just above, so there is no unit to test and Enter passes the focus to
    // the operator.
    QTest::keyClick(sn, Qt::Key_Return);
    EXPECT_EQ(main->window().focusWidget(), find(names::ReportOperator));
    // A scanner types the code and Enter: the unit is tested, here refused without a stand.
    sn->setFocus();
    // 35 characters are typed and the box keeps the first 30, so the last five digits are lost.
    QTest::keyClicks(sn, "SN-0123456789-0123456789-0123456789");
    QTest::keyClick(sn, Qt::Key_Return);
    // The focus stays in the box, ready for the next scan, even though the test was refused.
    EXPECT_EQ(main->window().focusWidget(), sn);
    EXPECT_EQ(find<QLabel>(names::statusPanel(1))->text(), "Connect to the stand first");
    EXPECT_EQ(state->psu.SN, "SN-0123456789-0123456789-01234"); // 30 characters, as PSU Info cuts
    // The serial is saved although no test could start.
    EXPECT_EQ(ini("PSU", "SN"), state->psu.SN);
    auto *op = find<QLineEdit>(names::ReportOperator);
    op->setFocus();
    QTest::keyClicks(op, "J. Doe");
    QTest::keyClick(op, Qt::Key_Return);
    EXPECT_EQ(state->settings.Operator, "J. Doe");
    EXPECT_EQ(ini("General", "Operator"), "J. Doe");
}

// Text put in without focus (a screen reader) ends no editing; the page's refresh must not put
// the record's old value over it, yet follows the record when the record itself changes.
TEST_F(ReportWindow, TextPutInWithoutFocusIsTakenAndTheBoxesFollowTheRecord) {
    showReport();
    auto *pages = find<QTabWidget>(names::PC);
    // Leaves the page and returns, which forces a refresh without waiting for one.
    const auto refreshed = [&] { // every page change refreshes the page at once
        pages->setCurrentIndex(0);
        showReport();
    };
    // For each box: its name, how to read the value it stands for, and how to change that value
    // behind the page's back.
    const struct {
        QLatin1StringView box;
        std::function<QString()> record;
        std::function<void(const QString &)> change;
    } rows[] = {
        {names::ReportSN, [&] { return state->psu.SN; }, [&](const QString &v) { state->psu.SN = v; }},
        {names::ReportOperator, [&] { return state->settings.Operator; },
         [&](const QString &v) { state->settings.Operator = v; }},
    };
    for (const auto &row : rows) {
        auto *box = find<QLineEdit>(row.box);
        // With focus in the box, leaving the page would end editing in the usual way and the case
        // meant here would not be tested.
        ASSERT_FALSE(box->hasFocus()) << row.box.data();
        box->setText("Read out");
        refreshed();
        EXPECT_EQ(box->text(), "Read out") << row.box.data();
        EXPECT_EQ(row.record(), "Read out") << row.box.data();

        // The change is made in the state alone, so the box now has to give way to the record, the
        // reverse of the step before.
        row.change("Loaded"); // a data file or the settings dialog
        refreshed();
        EXPECT_EQ(box->text(), "Loaded") << row.box.data();
    }
    // "Loaded" was set in memory and shown, yet the file still has "Read out": following the
    // record does not save it again.
    EXPECT_EQ(ini("PSU", "SN"), "Read out");
    EXPECT_EQ(ini("General", "Operator"), "Read out");
}

TEST_F(ReportWindow, AFailingPointTurnsThePageRedAndMarksItsRow) {
    showReport();
    // A complete cross-load run with one point: `!AT` starts it, `!G;0` gives 3.0 V for the first
    // channel and `!ATE` ends it.
    receive("!AT;#!G;0;3.0;1.0;#!ATE;#"); // +3.3V far below its limit
    ASSERT_TRUE(waitUntil([&] { return verdict() == "FAIL"; }));
    EXPECT_EQ(find<QLabel>(names::ReportVerdict)->palette().color(QPalette::Window), QColor(192, 0, 0));
    auto *table = find<QTableWidget>(names::ReportChecks);
    // Row 0 tells whether the run took place and row 1 is its first check. The run itself was
    // completed, so the red background belongs to row 1 alone.
    ASSERT_EQ(table->item(1, 1)->text(), "Cross-load regulation +3.3V");
    EXPECT_EQ(table->item(1, 4)->text(), "FAIL");
    EXPECT_EQ(table->item(1, 0)->background().color(), QColor(255, 225, 225));
    EXPECT_EQ(table->item(0, 0)->background().style(), Qt::NoBrush); // the run row did not fail
}

TEST_F(ReportWindow, TheProgressBarFollowsTheRunAndSaysHowItEnded) {
    auto *bar = find<QProgressBar>(names::TestProgress);
    receive("!NTS;#!N;0;10;#!N;1;10;#");
    // Two `!N` points have come in, so the bar stands at 2 of 12000.
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->value() == 2; }));
    EXPECT_EQ(bar->maximum(), 12000);
    // The elapsed time is compared up to "0:0", which leaves room for up to nine seconds on a slow
    // machine.
    EXPECT_TRUE(bar->format().startsWith("Noise: 2 of 12000 points, 0:0")) << bar->format().toStdString();
    // The run is ended directly in the unit, without a frame, and the bar has to notice it on a
    // refresh.
    state->unit.testEnded(TestKind::Noise, RunState::Interrupted, QDateTime::currentMSecsSinceEpoch());
    EXPECT_TRUE(waitUntil([&] { return bar->format().contains("interrupted after"); }));
}

TEST_F(ReportWindow, NoRatedPowerForAPfcRunIsToldAndNothingIsWritten) {
    receive("!FAMS;#!FAM;0;95;88;40.0;1000;1000;#!FAE;#");
    // Names are ready for both dialogs, so if either button went on in spite of the missing power,
    // a file starting with "r" would appear and the last check would fail.
    prompts.fileNames = {folder.filePath("r.pdf"), folder.filePath("r.csv")};
    QTest::mouseClick(find(names::bSaveReport), Qt::LeftButton);
    QTest::mouseClick(find(names::bExportCsv), Qt::LeftButton);
    // The same message twice, once for each button.
    EXPECT_EQ(
        prompts.informations,
        QStringList(2, QString::fromUtf8(
                           "Set the PSU's rated power in Settings \u2192 PSU Info to rate efficiency")));
    EXPECT_TRUE(QDir(folder.path()).entryList({"r*"}).isEmpty());
}

TEST_F(ReportWindow, SaveAndExportWriteBesideTheChosenNameOrShowTheFailure) {
    receive("!AT;#!G;0;3.3;1.0;#!ATE;#");
    // One name for each of the three clicks: the first has no extension and gets ".pdf", the
    // second already ends in ".csv" and is kept, and the third lies in a folder that does not
    // exist.
    prompts.fileNames = {folder.filePath("unit 1"), folder.filePath("unit 1.csv"),
                         folder.filePath("no/such.pdf")};
    QTest::mouseClick(find(names::bSaveReport), Qt::LeftButton);
    QTest::mouseClick(find(names::bExportCsv), Qt::LeftButton);
    // The export writes two files: the one chosen and a second beside it with "-KHX" added for the
    // run's points.
    EXPECT_EQ(QDir(folder.path()).entryList({"unit 1*"}),
              QStringList({"unit 1-KHX.csv", "unit 1.csv", "unit 1.pdf"}));
    // The suggested file name is the unit's serial number.
    EXPECT_EQ(prompts.fileDialogs.first(), "save PDF files (*.pdf) A-1.pdf");
    // Writing fails for the missing folder, and the message has to name the path.
    QTest::mouseClick(find(names::bSaveReport), Qt::LeftButton);
    ASSERT_EQ(prompts.failures.size(), 1);
    EXPECT_TRUE(prompts.failures.first().contains("no/such.pdf")) << prompts.failures.first().toStdString();
}

// The final name, extension added, is asked about before it is replaced, whatever the dialog.
TEST_F(ReportWindow, SaveAndExportAskBeforeReplacingTheFinalName) {
    receive("!AT;#!G;0;3.3;1.0;#!ATE;#");
    for (const auto &[button, existing] :
         {std::pair{names::bSaveReport, "unit 1.pdf"}, std::pair{names::bExportCsv, "unit 1.csv"}}) {
        // The existing file has the extension, while the name chosen below does not; a check of
        // the chosen name alone would miss the clash.
        QFile old(folder.filePath(existing));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        prompts.questions.clear();
        // The empty second name means a cancelled dialog, so that one shown again after the No
        // would end there.
        prompts.fileNames = {folder.filePath("unit 1"), QString()};
        prompts.answers = {false};
        QTest::mouseClick(find(button), Qt::LeftButton);
        EXPECT_EQ(
            prompts.questions,
            QStringList{QStringLiteral("Confirm Save As: %1 already exists.\nDo you want to replace it?")
                            .arg(existing)});
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        // After No the old content must be untouched, not even truncated.
        EXPECT_EQ(old.readAll(), "old") << existing;
    }
}

} // namespace
