// A unit recorded from the Report page while the floor's PostgreSQL server is down: it waits in
// the outbox beside the program, the window stays usable, and it arrives exactly once when the
// server is back (a throw-away cluster that ctest starts around this program). A unit the server
// refuses is shown and exported, and does not hold back the next.
#include "app/ProgramRoot.h"
#include "app/window/HistoryPage.h"
#include "core/ControlNames.h"
#include "history/HistoryService.h"
#include "history/ResultsDatabase.h"
#include "operations/unit/UnitRecording.h"
#include "results/DataFileFormat.h"
#include "support/ProgramWindow.h"
#include "support/UnitRecords.h"
#include "support/WindowBench.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PostgresDatabase;
using korvane::test::waitUntil;

namespace {

// Host, Port, Name and User come from the running test server, so the program under test and the
// checks below reach the same database. The serial number given here is the one the first test
// looks for; the second sets its own on the state.
QByteArray unitSettings(const DatabaseSettings &d) {
    return "[PSU]\nVendor=Acme\nModel=PX-500\nSN=FLOOR-0001\nPower=500\n"
           "[ATS]\npsu_type=1\npower_5vstb=25\n"
           "[Database]\nDriver=postgresql\nHost=" +
           d.Host.toUtf8() + "\nPort=" + QByteArray::number(d.Port) + "\nName=" + d.Name.toUtf8() +
           "\nUser=" + d.User.toUtf8() + "\n";
}

// The +5Vstb run finishes while the server is still up, so recording is the step that meets the
// outage. The last checks expect the units table to have been empty at the start, since they read
// it without a filter.
TEST(UnitHistoryPostgres, RecordMadeWhileTheServerIsDownArrivesOnceWhenItIsBack) {
    PostgresDatabase server;
    ASSERT_TRUE(server.ok());
    test::WindowBench b({"--seed", "11"}, unitSettings(server.settings()));
    ASSERT_TRUE(b.connect());
    b.click(names::bSTStart);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto &run = b.state->unit.run(TestKind::Stb);
            return run && run->state == RunState::Ended;
        },
        240000));
    // Taken before recording, these bytes serve two comparisons: the unit in memory after the
    // click, and the uncompressed data column once the record has arrived.
    const QByteArray tested = serialiseDataFile(b.state->store, b.state->psu);

    ASSERT_TRUE(PostgresDatabase::control("stop"));
    b.click(names::bRecordUnit);
    // An outage must not raise a failure prompt. The label is checked with no wait, so the record
    // has to be counted as waiting by the time the click returns.
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    auto *waiting = b.find<QLabel>(names::HistoryWaiting);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), "1 unit record waiting for the database");
    // The reason may come later than the count, as it takes a failed attempt to reach the server,
    // so the tooltip is polled.
    ASSERT_TRUE(waitUntil([&] { return waiting->toolTip().contains("cannot be reached"); }))
        << waiting->toolTip().toStdString();
    EXPECT_TRUE(serialiseDataFile(b.state->store, b.state->psu) == tested);

    ASSERT_TRUE(PostgresDatabase::control("start"));
    ASSERT_TRUE(waitUntil([&] { return b.main->history().service().waiting() == 0; }, 60000));
    EXPECT_FALSE(waiting->isVisible());

    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec("SELECT serial, data FROM units"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "FLOOR-0001");
    EXPECT_TRUE(qUncompress(q.value(1).toByteArray()) == tested);
    EXPECT_FALSE(q.next()) << "the record arrived more than once";
    // The service's own count has already reached zero; this opens the outbox file itself to see
    // that no record stayed behind in it.
    EXPECT_EQ(ResultsDatabase::sqlite(b.folder.filePath("outbox.sqlite")).count(), 0);
}

TEST(UnitHistoryPostgres, RefusedUnitIsShownAndExportedWhileTheNextArrives) {
    PostgresDatabase server;
    ASSERT_TRUE(server.ok());
    {
        // A rule the floor's DBA added.
        ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings());
        // PostgreSQL lets only a table's owner, or a superuser, alter it, hence the owner's
        // settings. The constraint's name matters: the label and the exported file are both
        // searched for it below.
        QSqlQuery q(owner.connection());
        ASSERT_TRUE(
            q.exec("ALTER TABLE units ADD CONSTRAINT serial_not_scrap CHECK (serial NOT LIKE 'SCRAP%')"));
    }
    test::ProgramWindow w([&](test::ProgramWindow &p) {
        QFile ini(p.folder.filePath("settings.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(unitSettings(server.settings()));
    });
    // The refused serial goes first, so GOOD-1 can arrive only if the refusal does not block what
    // is queued after it. The other order would not show that. The records are built straight from
    // the state, with no test run.
    for (const char *serial : {"SCRAP-1", "GOOD-1"}) {
        w.state->psu.SN = serial;
        RecordUnit(w.main->program(), unitRecordOf(*w.state, "Kim", "PASS", {}));
    }
    auto *refused = w.find<QLabel>(names::HistoryRefused);
    // Both conditions are needed: a visible refusal alone could still leave GOOD-1 on its way.
    // Together they also show that a refused record no longer counts as waiting.
    ASSERT_TRUE(
        waitUntil([&] { return refused->isVisible() && w.main->history().service().waiting() == 0; }));
    EXPECT_TRUE(refused->text().startsWith("1 unit record refused by the database: ")) << refused->text();
    EXPECT_TRUE(refused->text().contains("serial_not_scrap")) << refused->text();

    auto *exportRefused = w.find<QPushButton>(names::bHistoryExportRefused);
    ASSERT_FALSE(exportRefused->isHidden());
    const QString path = w.folder.filePath("refused.csv");
    // The path has to be queued before the click, because the export asks for its file name while
    // the click is being handled.
    w.prompts.fileNames.push_back(path);
    exportRefused->click();
    ASSERT_FALSE(w.prompts.informations.isEmpty());
    EXPECT_TRUE(w.prompts.informations.last().startsWith("Refused unit records exported: 1."));
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.contains("SCRAP-1") && bytes.contains("serial_not_scrap")) << bytes.constData();

    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec("SELECT serial FROM units"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "GOOD-1");
    EXPECT_FALSE(q.next());
}

} // namespace
