// The History page in the real main window: recording the unit in memory, the list and its
// filters, opening a recorded unit back into the store, exporting, and the outbox count.
#include "app/ProgramRoot.h"
#include "app/window/HistoryModel.h"
#include "app/window/HistoryPage.h"
#include "core/ControlNames.h"
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/ResultsDatabase.h"
#include "operations/results/RandomResults.h"
#include "operations/unit/UnitRecording.h"
#include "plans/TestPlan.h"
#include "platform/IniFile.h"
#include "results/DataFileFormat.h"
#include "support/ProgramWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/StandSimProcess.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// Start-up reads settings.ini, so the database choice goes there.
void writeDatabaseSettings(const QTemporaryDir &folder, const DatabaseSettings &d) {
    // Setting up the file is a plain void helper, as the ASSERT macros need; a failed open leaves
    // this function but not the test that called it. The file is flushed and closed when `ini`
    // goes out of scope, so it is complete by the time the helper returns.
    QFile ini(folder.filePath("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Database]\r\nDriver=%1\r\nHost=%2\r\nPort=%3\r\nName=%4\r\n")
                  .arg(d.Driver, d.Host)
                  .arg(d.Port)
                  .arg(d.Name)
                  .toUtf8());
}

// A program window whose database is chosen by the test. The choice goes into both the state and
// settings.ini, so the two agree whichever is read. The set-up function captures `database` by
// reference and therefore has to run while the constructor does.
struct Window : korvane::test::ProgramWindow {
    explicit Window(const DatabaseSettings &database = {})
        : ProgramWindow([&](ProgramWindow &w) {
              w.state->settings.database = database;
              writeDatabaseSettings(w.folder, database);
          }) {}
    HistoryPage &history() { return main->history(); }
    HistoryModel &model() { return history().model(); }
    // The list loads in the background, so the rows are read after `loading()` has gone back to
    // false. When History is already the current tab, selecting it changes nothing and this just
    // waits for a load that is under way.
    void showHistory() {
        auto *pages = find<QTabWidget>(names::PC);
        pages->setCurrentWidget(find<QWidget>(names::TSHistory));
        ASSERT_TRUE(waitUntil([&] { return !model().loading(); }));
    }
    // Records the state as it stands, with one check row that carries the same verdict as the
    // unit. The serial stays in `state->psu.SN` afterwards, which matters to tests that later wait
    // for a serial to appear there. An exception from RecordUnit passes through to the caller.
    void record(const QString &serial, const QString &verdict = "PASS") {
        state->psu.SN = serial;
        RecordUnit(main->program(),
                   unitRecordOf(*state, "Kim", verdict,
                                {{"KHX", "+12V1 regulation", "11.40 .. 12.60 V", "12.01 V", verdict}}));
    }
    // Serials from the top row down, as the model holds them now; call it once a load has
    // finished.
    QStringList listed() {
        QStringList out;
        for (int i = 0; i < model().rowCount(); ++i)
            out << model().row(i).serial;
        return out;
    }
};

TEST(HistoryPage, ComesLastWithItsControlsAndListsWhatWasRecorded) {
    Window w;
    auto *pages = w.find<QTabWidget>(names::PC);
    EXPECT_EQ(pages->tabText(pages->count() - 1), "History");
    for (const QLatin1StringView name :
         {names::HistoryFilter, names::HistoryVerdict, names::HistoryDateRange, names::HistoryFrom,
          names::HistoryTo, names::bHistoryOpen, names::bHistoryExport, names::HistoryTable})
        EXPECT_NE(w.find(name), nullptr) << name;
    EXPECT_FALSE(w.find<QLabel>(names::HistoryWaiting)->isVisible());

    // Recorded as FAIL, PASS, PASS. The list is newest first, so row 0 is the retest, row 1 is
    // SN-2 in green and row 2 is the failed first record in red.
    w.record("SN-1", "FAIL");
    w.record("SN-2");
    w.record("SN-1"); // a retest is a new record
    w.showHistory();
    EXPECT_EQ(w.listed(), QStringList({"SN-1", "SN-2", "SN-1"}));
    const QModelIndex verdict = w.model().index(1, HistoryModel::Verdict);
    EXPECT_EQ(verdict.data().toString(), "PASS");
    EXPECT_EQ(verdict.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    EXPECT_EQ(w.model().index(2, HistoryModel::Verdict).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0xC0, 0, 0));

    // Typing filters once the operator pauses; the verdict list narrows further.
    QTest::keyClicks(w.find<QLineEdit>(names::HistoryFilter), "sn-1");
    // Waiting for `loading()` alone would pass at once with the old three rows, since the query
    // starts after a typing pause; the row count shows the filter has arrived. Lower-case "sn-1"
    // finds both SN-1 records, so case does not matter.
    ASSERT_TRUE(waitUntil([&] { return !w.model().loading() && w.model().rowCount() == 2; }));
    // Both filters apply together: of the two SN-1 records one failed, which leaves one row.
    w.find<QComboBox>(names::HistoryVerdict)->setCurrentText("FAIL");
    ASSERT_TRUE(waitUntil([&] { return !w.model().loading() && w.model().rowCount() == 1; }));
}

TEST(HistoryPage, EmptySerialIsRefusedAndNothingRecorded) {
    Window w;
    // A serial of blanks counts as empty too.
    for (const char *serial : {"", "  "}) {
        try {
            w.record(serial);
            // ADD_FAILURE does not stop the test, so the second serial is tried even if the first
            // was wrongly accepted.
            ADD_FAILURE() << "recorded without a serial number";
        } catch (const HistoryError &e) {
            EXPECT_TRUE(e.text().contains("serial number")) << e.text().toStdString();
        }
    }
    w.showHistory();
    EXPECT_EQ(w.model().rowCount(), 0);
}

TEST(HistoryPage, OpenBringsTheRecordedDataFileBackByteForByte) {
    Window w;
    // What the unit's runs measured is recorded (here random numbers stand for a measurement),
    // with the context they ran in.
    TestParameters sent;
    // The run goes through the same steps as a real one: parameters sent, test started, test
    // ended. The 50 steps become the run's expected point count, checked after the record is
    // opened.
    sent.steps = 50;
    sent.totalPower = 750;
    w.state->unit.startSent(TestKind::Pfc, sent, 0);
    w.state->unit.testStarted(TestKind::Pfc, 0, {});
    w.state->unit.testEnded(TestKind::Pfc, RunState::Ended, 1);
    w.state->unit.powerGoodOn(250);
    // A copy taken before recording, to compare with what opening brings back.
    const UnitContext context = w.state->unit.context();
    ASSERT_EQ(context.runs.size(), 1u);
    // A fixed seed gives the same numbers on each run of the test.
    MersenneRandom random(5);
    FillRandomResults(w.state->unit.values(), random);
    w.state->psu.Vendor = "Vendor";
    w.state->psu.Power = 750;
    w.state->psu.SN = "OPEN-1";
    // The expected bytes come from the unit's own values, while the comparison after opening reads
    // `state->store`. The serial has to be set before this, because the PSU data is part of what
    // is serialised.
    const QByteArray recorded = serialiseDataFile(w.state->unit.values(), w.state->psu);
    w.record("OPEN-1");
    // Store and PSU data are wiped first, so a later match can come from nothing but the opened
    // record. Resetting the PSU data also removes the serial that the wait below looks for.
    ClearResults(w.state->store);
    w.state->psu = defaultPsuProperties();
    ASSERT_FALSE(serialiseDataFile(w.state->store, w.state->psu) == recorded);

    w.showHistory();
    auto *table = w.find<QTableView>(names::HistoryTable);
    table->selectRow(0);
    QTest::mouseClick(w.find<QPushButton>(names::bHistoryOpen), Qt::LeftButton);
    // Opening finishes after the click returns; the serial coming back is the sign that the record
    // has been loaded.
    ASSERT_TRUE(waitUntil([&] { return w.state->psu.SN == "OPEN-1"; }));
    EXPECT_TRUE(serialiseDataFile(w.state->store, w.state->psu) == recorded);
    // Judged again in the recorded context, whatever today's settings say.
    EXPECT_EQ(w.state->unit.context(), context);
    EXPECT_EQ(w.state->unit.run(TestKind::Pfc)->expected, 50);
    EXPECT_TRUE(w.prompts.failures.isEmpty()) << w.prompts.failures.join('\n').toStdString();
}

// A record judged by another plan than the stand's now says so when opened: the Report page
// judges it by today's plan, and the recorded verdict was another plan's.
TEST(HistoryPage, OpeningARecordOfAnotherPlanSaysWhichJudgedIt) {
    Window w;
    w.record("OWN-1");
    // `record` left OWN-1 in the state, so the serial is cleared first; otherwise the wait would
    // succeed before anything was opened. The ASSERT ends this lambda, not the whole test.
    const auto open = [&] {
        w.state->psu.SN.clear();
        w.showHistory();
        w.find<QTableView>(names::HistoryTable)->selectRow(0);
        QTest::mouseClick(w.find<QPushButton>(names::bHistoryOpen), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return w.state->psu.SN == "OWN-1"; }));
    };
    open();
    // Recorded and opened under the stand's own settings: nothing differs, so nothing is said.
    EXPECT_TRUE(w.prompts.informations.isEmpty()) << w.prompts.informations.join('\n').toStdString();

    const PlanReading reading =
        readPlan(IniFile::fromBytes("[Plan]\nName=PX-500\nRevision=B\nCodes=PX500\n[PSU]\nPower=500\n"));
    // The plan is dereferenced from here on, so a refused plan has to end the test.
    ASSERT_TRUE(reading.plan);
    // The plan is put straight into the state, without the Report page's choice; the PSU data and
    // settings in use keep their values.
    w.state->activePlan = ActivePlan{*reading.plan, w.state->psu, w.state->settings};
    open();
    // One message in all: the first opening added none and the second exactly one.
    ASSERT_EQ(w.prompts.informations.size(), 1);
    EXPECT_EQ(
        w.prompts.informations[0],
        "Unit OWN-1 was recorded PASS by the stand's own settings. The Report page judges it by PX-500, "
        "revision B, fingerprint " +
            reading.plan->shortFingerprint() + ", which the stand runs by now.");
}

TEST(HistoryPage, SameUnitRecordedOrOpenedLastAsksBeforeRecordingAgain) {
    Window w;
    // Questions counted through the test: none here, one for the double click, a second for the
    // confirmed repeat, a third after opening from the list, and a fourth when just the store
    // changed. A question with no scripted answer is taken as No.
    w.record("TWICE-1");
    w.record("TWICE-1"); // a double click; No
    ASSERT_EQ(w.prompts.questions.size(), 1);
    EXPECT_TRUE(w.prompts.questions[0].contains("TWICE-1 with these results is already recorded"));
    // One Yes for the next question; it is used up there, so later questions fall back to No.
    w.prompts.answers.push_back(true);
    w.record("TWICE-1");
    w.showHistory();
    // Three attempts, two records: the one answered No left nothing behind.
    EXPECT_EQ(w.listed(), QStringList({"TWICE-1", "TWICE-1"}));

    // Opened from the list, then "Record Unit" again.
    w.record("OTHER-1");
    w.showHistory();
    // The list is now OTHER-1, TWICE-1, TWICE-1, so row 1 is the newer TWICE-1. The state holds
    // OTHER-1 at this point, which makes the wait below a real one.
    w.find<QTableView>(names::HistoryTable)->selectRow(1);
    QTest::mouseClick(w.find<QPushButton>(names::bHistoryOpen), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return w.state->psu.SN == "TWICE-1"; }));
    w.record("TWICE-1");
    EXPECT_EQ(w.prompts.questions.size(), 3);
    w.showHistory();
    // Still three rows: opening made TWICE-1 the latest unit again, the repeat was asked about and
    // the answer was No.
    EXPECT_EQ(w.model().rowCount(), 3);
    // New results make it a retest, recorded without a question; the graphs' store alone does not.
    MersenneRandom random(3);
    // Changing the store leaves the unit's own values as they were, so the program still sees the
    // same results and asks.
    FillRandomResults(w.state->store, random);
    w.record("TWICE-1");
    EXPECT_EQ(w.prompts.questions.size(), 4);
    // Now the unit's values differ from those recorded, and the count of questions stays at four.
    FillRandomResults(w.state->unit.values(), random);
    w.record("TWICE-1");
    EXPECT_EQ(w.prompts.questions.size(), 4);
}

TEST(HistoryPage, RecordWithoutAWholeDataFileOpensNothing) {
    // Two ways for the data to be unusable. The first unpacks without error into 1000 letters that
    // are no data file, so the content is what gets refused. The second is an empty array, which
    // stands for a record whose data file has been taken out.
    const struct {
        const char *why;
        QByteArray data;
        const char *message;
    } cases[] = {
        {"damaged", qCompress(QByteArray(1000, 'x')), "The recorded data of unit BAD-1 is damaged."},
        {"moved away", QByteArray(""), "The data file of unit BAD-1 is no longer in the database."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // A new window and folder for each case, so the database holds a single record and the
        // UPDATE needs no WHERE.
        Window w;
        w.record("BAD-1");
        {
            // A second connection to the window's own database file. The inner block ends the
            // query first and then the connection, before the page reads the record.
            ResultsDatabase db = ResultsDatabase::sqlite(w.folder.filePath("results.sqlite"));
            QSqlQuery q(db.connection());
            q.prepare("UPDATE units SET data = ?");
            q.addBindValue(c.data);
            ASSERT_TRUE(q.exec());
        }
        MersenneRandom random(9);
        // The store is filled so that an opening which cleared it before noticing the bad data
        // would show up as a difference.
        FillRandomResults(w.state->store, random);
        const QByteArray before = serialiseDataFile(w.state->store, w.state->psu);
        w.showHistory();
        w.find<QTableView>(names::HistoryTable)->selectRow(0);
        QTest::mouseClick(w.find<QPushButton>(names::bHistoryOpen), Qt::LeftButton);
        // The serial is BAD-1 all along, so here the error message, not the serial, marks the end
        // of the attempt.
        ASSERT_TRUE(waitUntil([&] { return !w.prompts.errors.isEmpty(); }));
        EXPECT_EQ(w.prompts.errors, QStringList{QStringLiteral("Error: ") + c.message});
        EXPECT_TRUE(serialiseDataFile(w.state->store, w.state->psu) == before);
    }
}

TEST(HistoryPage, ExportWritesTheListedRows) {
    Window w;
    for (const char *serial : {"EX-1", "EX-2", "OTHER"})
        w.record(serial);
    w.showHistory();
    w.find<QLineEdit>(names::HistoryFilter)->setText("ex-");
    // As with typed text, the row count is awaited because the filter takes effect later than the
    // call.
    ASSERT_TRUE(waitUntil([&] { return !w.model().loading() && w.model().rowCount() == 2; }));
    const QString path = w.folder.filePath("list.csv");
    // The file dialog takes its answer from this queue, so the name must be there before the
    // click.
    w.prompts.fileNames.push_back(path);
    QTest::mouseClick(w.find<QPushButton>(names::bHistoryExport), Qt::LeftButton);
    // The closing message is awaited before the file is read, so the export is known to be
    // finished.
    ASSERT_TRUE(waitUntil([&] { return !w.prompts.informations.isEmpty(); }));
    EXPECT_EQ(w.prompts.informations.last(), "2 unit records exported.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two rows, nothing after the last line end
    // Rows are written in list order, newest first. The commas on both sides match the serial as a
    // whole field.
    EXPECT_TRUE(lines[1].contains(",EX-2,"));
    EXPECT_TRUE(lines[2].contains(",EX-1,"));
}

TEST(HistoryPage, RecordsWaitingForTheServerShowAndQuittingAsksFirst) {
    // The host is left out here because it is a path in the window's folder, which exists once the
    // window has been built.
    DatabaseSettings nowhere;
    nowhere.Driver = "postgresql";
    nowhere.Name = "korvane";
    Window w(nowhere);
    // PostgreSQL's client library takes a host that begins with a slash as a local socket folder.
    // This one does not exist, so connecting fails without any network. The settings are changed
    // after start-up, hence the explicit `settingsApplied()`.
    w.state->settings.database.Host = w.folder.filePath("no-server-here");
    writeDatabaseSettings(w.folder, w.state->settings.database);
    w.history().settingsApplied();
    // Recording does not throw when the server is out of reach; the unit waits and is counted.
    w.record("WAIT-1");
    w.record("WAIT-2");
    auto *waiting = w.find<QLabel>(names::HistoryWaiting);
    // The History tab has not been opened, so the label shows the count whichever page is in
    // front.
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), "2 unit records waiting for the database");
    // The count is there at once, but the reason appears after a connection attempt has failed.
    ASSERT_TRUE(waitUntil([&] { return !waiting->toolTip().isEmpty(); }));
    EXPECT_TRUE(waiting->toolTip().contains("cannot be reached")) << waiting->toolTip().toStdString();

    // No to quitting: the window has to stay open with both records still waiting.
    w.prompts.answers.push_back(false);
    w.main->window().close();
    ASSERT_EQ(w.prompts.questions.size(), 1);
    EXPECT_TRUE(w.prompts.questions[0].contains("2 unit records are still waiting for the database"))
        << w.prompts.questions[0].toStdString();
    EXPECT_TRUE(w.main->window().isVisible());
}

} // namespace
