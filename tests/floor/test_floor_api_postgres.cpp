// The floor's pages and API on the throw-away PostgreSQL server, filled by the history library
// as the stands' owner and read by a role that may only SELECT, as a floor's reports role.
#include "FloorApiTests.h"
#include "HttpClient.h"

#include "floor/FloorServer.h"
#include "history/HistoryService.h"
#include "support/StandSimProcess.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>

namespace korvane::test {

namespace {
// One database per test program: recording is the slow part, and every test only reads.
PostgresDatabase &server() {
    static PostgresDatabase instance;
    return instance;
}
} // namespace

void FloorApi::openFloor() {
    ASSERT_TRUE(server().ok());
    static const QString reader = QStringLiteral("floor_") + QUuid::createUuid().toString(QUuid::Id128);
    static bool filled = false;
    if (!filled) {
        ResultsDatabase owner = ResultsDatabase::postgres(server().ownerSettings());
        recordFloor(owner);
        // The floor logs in as the DBA's read-only role grants it, never as a stand or the owner.
        ASSERT_TRUE(PostgresDatabase::asSuperuser(
            QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE korvane_reader").arg(reader)));
        filled = true;
    }
    settings = server().settings();
    settings.User = reader;
    db = std::make_unique<FloorDatabase>(settings, QString());
}

// A floor runs for months; a database server restarted under it must not leave it answering
// 503 until someone restarts the floor too.
TEST_F(FloorApi, AnswersAgainAfterTheDatabaseServerRestarts) {
    FloorServer server(settings, QString(), [] { return FloorToday; });
    EXPECT_EQ(server.answer(QStringLiteral("/api/stands"), {}).status, 200);
    ASSERT_TRUE(PostgresDatabase::control("stop"));
    EXPECT_EQ(server.answer(QStringLiteral("/api/stands"), {}).status, 503);
    ASSERT_TRUE(PostgresDatabase::control("start"));
    const FloorAnswer back = server.answer(QStringLiteral("/api/stands"), {});
    EXPECT_EQ(back.status, 200) << back.body.toStdString();
}

// Ten heavy pages held up by a lock on the measurements they read; a cheap page still answers
// at once on its own lane, and the heavy ones finish once the lock goes.
TEST_F(FloorApi, ACheapPageAnswersWhileHeavyOnesRun) {
    FloorServer floor(settings, QString(), [] { return FloorToday; });
    const quint16 port = floor.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    ResultsDatabase locker = ResultsDatabase::postgres(server().ownerSettings());
    QSqlQuery lock(locker.connection());
    ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(lock.exec(QStringLiteral("LOCK TABLE measurements IN ACCESS EXCLUSIVE MODE")));
    std::vector<std::unique_ptr<QTcpSocket>> heavy;
    for (int i = 0; i < 10; ++i) {
        heavy.push_back(std::make_unique<QTcpSocket>());
        send(*heavy.back(), port,
             get("GET", QStringLiteral("/api/capability?model=ATX-A&from=2026-05-04&to=2026-05-06")));
    }
    ResultsDatabase watcher = ResultsDatabase::postgres(server().ownerSettings());
    const auto waitingOnTheLock = [&] {
        QSqlQuery q(watcher.connection());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted")) && q.next() &&
               q.value(0).toInt() >= 3;
    };
    ASSERT_TRUE(waitUntil(waitingOnTheLock));
    const HttpAnswer unit = exchange(port, get("GET", QStringLiteral("/api/unit?serial=SN-1")));
    EXPECT_EQ(unit.status, 200);
    EXPECT_TRUE(unit.body.contains("SN-1"));
    for (auto &s : heavy)
        EXPECT_EQ(s->bytesAvailable(), 0); // still waiting: the cheap page did not queue behind them
    ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
    for (auto &s : heavy)
        EXPECT_EQ(answerOn(*s).status, 200);
}

// The whole way: a stand's history worker, logged in as the stand role, has a record refused and
// reports it; the floor, reading as the reports role, shows it on the Stands page.
TEST(FloorStands, ARecordTheServerRefusedShowsOnTheStandsPage) {
    PostgresDatabase server;
    ASSERT_TRUE(server.ok());
    {
        ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings());
        ASSERT_TRUE(QSqlQuery(owner.connection())
                        .exec(QStringLiteral("ALTER TABLE units ADD CONSTRAINT serial_not_scrap"
                                             " CHECK (serial NOT LIKE 'SCRAP%')")));
    }
    QTemporaryDir folder;
    {
        HistoryService stand(server.settings(), folder.path() + QLatin1Char('/'), 200);
        for (const char *serial : {"SCRAP-1", "GOOD-1"})
            stand.record(sampleUnit(QLatin1String(serial)));
        ASSERT_TRUE(waitUntil([&] { return stand.waiting() == 0 && stand.refused() == 1; }));
    }
    const QString reader = QStringLiteral("floor_") + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(PostgresDatabase::asSuperuser(
        QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE korvane_reader").arg(reader)));
    DatabaseSettings settings = server.settings();
    settings.User = reader;
    FloorDatabase floor(settings, QString());
    FloorQueries queries(floor.connection(), floor.where());
    const FloorAnswer page =
        floorAnswer(queries, QStringLiteral("/stands"), {}, QDateTime::currentDateTimeUtc().date());
    ASSERT_EQ(page.status, 200) << page.body.toStdString();
    const QByteArray row = page.body.mid(page.body.indexOf("<tr data-key=\"Stand A"));
    EXPECT_TRUE(row.left(row.indexOf("</tr>")).contains(">1 refused<")) << page.body.toStdString();
    EXPECT_TRUE(row.contains("serial_not_scrap")) << page.body.toStdString();
}

} // namespace korvane::test
