// A unit recorded from the Report page while the floor's PostgreSQL server is down: it waits in
// the outbox beside the program, the window stays usable, and it arrives exactly once when the
// server is back (a throw-away cluster that ctest starts around this program).
#include "app/ProgramRoot.h"
#include "app/window/HistoryPage.h"
#include "core/ControlNames.h"
#include "history/HistoryService.h"
#include "history/ResultsDatabase.h"
#include "results/DataFileFormat.h"
#include "support/UnitRecords.h"
#include "support/WindowBench.h"

#include <QLabel>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PostgresDatabase;
using korvane::test::waitUntil;

namespace {

QByteArray unitSettings(const DatabaseSettings &d) {
    return "[PSU]\nVendor=Acme\nModel=PX-500\nSN=FLOOR-0001\nPower=500\n"
           "[ATS]\npsu_type=1\npower_5vstb=25\n"
           "[Database]\nDriver=postgresql\nHost=" +
           d.Host.toUtf8() + "\nPort=" + QByteArray::number(d.Port) + "\nName=" + d.Name.toUtf8() +
           "\nUser=" + d.User.toUtf8() + "\n";
}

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
    const QByteArray tested = serialiseDataFile(b.state->store, b.state->psu);

    ASSERT_TRUE(PostgresDatabase::control("stop"));
    b.click(names::bRecordUnit);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    auto *waiting = b.main->window().findChild<QLabel *>(names::HistoryWaiting);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), "1 unit record waiting for the database");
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
    EXPECT_EQ(ResultsDatabase::sqlite(b.folder.filePath("outbox.sqlite")).count(), 0);
}

} // namespace
