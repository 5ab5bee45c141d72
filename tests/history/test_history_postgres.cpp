// The results database on a real PostgreSQL server (a throw-away cluster that ctest starts
// around this program): the same schema and records as SQLite, and the outbox that keeps
// records while the server is away and sends each exactly once when it is back.
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"
#include "support/SchemaVersion1.h"
#include "support/StandSimProcess.h"
#include "support/UnitRecords.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PostgresDatabase;
using korvane::test::sampleUnit;
using korvane::test::waitUntil;

namespace {

struct Postgres : ::testing::Test {
    PostgresDatabase server;
    QTemporaryDir folder; // the program folder, where the outbox lives
    QString base = folder.path() + QLatin1Char('/');

    void SetUp() override { ASSERT_TRUE(server.ok()); }

    QStringList serialsOnServer() {
        ResultsDatabase db = ResultsDatabase::postgres(server.settings());
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT serial FROM units ORDER BY id")));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(Postgres, SchemaRecordsAndQueriesMatchSqlite) {
    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    EXPECT_EQ(schemaVersion(db.connection()), CurrentSchemaVersion);
    const UnitRecord unit = sampleUnit(QStringLiteral("PG-1"), QStringLiteral("FAIL"),
                                       QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7), Qt::UTC), 3);
    const auto id = db.insert(unit);
    ASSERT_TRUE(id.has_value());
    UnitRecord back = db.load(*id);
    back.id = 0;
    EXPECT_EQ(back, unit);
    EXPECT_EQ(qUncompress(back.data), test::sampleDataFile(3));
    EXPECT_FALSE(db.insert(unit).has_value());                              // a resend
    EXPECT_TRUE(db.insert(sampleUnit(QStringLiteral("pg-1"))).has_value()); // a retest
    EXPECT_EQ(db.count(), 2);

    // Matching ignores case and takes % literally on this engine too.
    HistoryFilter filter;
    filter.text = QStringLiteral("PG-");
    EXPECT_EQ(db.page(filter, {}, 10).size(), 2);
    filter.text = QStringLiteral("%");
    EXPECT_EQ(db.page(filter, {}, 10).size(), 0);
    filter = {};
    filter.verdict = QStringLiteral("FAIL");
    ASSERT_EQ(db.page(filter, {}, 10).size(), 1);
    EXPECT_EQ(db.page(filter, {}, 10)[0].serial, QStringLiteral("PG-1"));

    // Opening again migrates nothing twice.
    ResultsDatabase again = ResultsDatabase::postgres(server.settings());
    QSqlQuery q(again.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(Postgres, AVersion1DatabaseIsUpgradedInPlaceKeepingEveryRow) {
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("v1"));
        raw.setHostName(server.settings().Host);
        raw.setPort(server.settings().Port);
        raw.setUserName(server.settings().User);
        raw.setDatabaseName(server.settings().Name);
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(test::writeSchemaVersion1(raw));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    EXPECT_EQ(schemaVersion(db.connection()), 2);
    EXPECT_EQ(db.count(), 2);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id FROM units WHERE serial = 'OLD-2'")) && q.next());
    const UnitRecord old = db.load(q.value(0).toLongLong());
    ASSERT_EQ(old.checks.size(), 2);
    EXPECT_EQ(old.checks[1].result, "FAIL");
    EXPECT_TRUE(old.measurements.isEmpty());
    const UnitRecord unit = sampleUnit(QStringLiteral("NEW-1"));
    UnitRecord back = db.load(*db.insert(unit));
    back.id = 0;
    EXPECT_EQ(back, unit);
}

TEST_F(Postgres, RecordsGoThroughTheOutboxAndArriveOnce) {
    HistoryService service(server.settings(), base, 200);
    QSignalSpy waiting(&service, &HistoryService::waitingChanged);
    EXPECT_EQ(service.record(sampleUnit(QStringLiteral("OUT-1"))), 0);
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0 && !waiting.isEmpty(); }));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("OUT-1")});
}

TEST_F(Postgres, ServerStoppedRecordsWaitThenArriveInOrderExactlyOnce) {
    HistoryService service(server.settings(), base, 300);
    ASSERT_TRUE(PostgresDatabase::control("stop"));
    QString problem;
    QObject::connect(&service, &HistoryService::waitingChanged,
                     [&](int, const QString &text) { problem = text; });
    for (const char *serial : {"W-1", "W-2", "W-3"})
        service.record(sampleUnit(QLatin1String(serial)));
    EXPECT_EQ(service.waiting(), 3);
    ASSERT_TRUE(waitUntil([&] { return !problem.isEmpty(); }));
    EXPECT_TRUE(problem.contains(QLatin1String("cannot be reached"))) << problem.toStdString();
    // Several tries fail while it is down; the records stay put.
    QTest::qWait(1000);
    EXPECT_EQ(service.waiting(), 3);

    ASSERT_TRUE(PostgresDatabase::control("start"));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }, 60000));
    EXPECT_TRUE(problem.isEmpty());
    EXPECT_EQ(serialsOnServer(), (QStringList{"W-1", "W-2", "W-3"}));
    // More tries change nothing.
    service.sendNow();
    QTest::qWait(500);
    EXPECT_EQ(serialsOnServer().size(), 3);
}

TEST_F(Postgres, AnswerLostAfterCommitIsNotSentTwice) {
    // The server committed but the outbox never heard: the same record is still waiting.
    const UnitRecord unit = sampleUnit(QStringLiteral("LOST-1"));
    ResultsDatabase::postgres(server.settings()).insert(unit);
    ResultsDatabase::sqlite(base + QStringLiteral("outbox.sqlite")).insert(unit);
    HistoryService service(server.settings(), base, 200);
    EXPECT_EQ(service.waiting(), 1);
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("LOST-1")});
}

TEST_F(Postgres, UnreachableServerStillRecordsAndTestConnectionSaysWhy) {
    DatabaseSettings nowhere = server.settings();
    nowhere.Host = folder.filePath(QStringLiteral("no-such-socket-folder"));
    HistoryService service(nowhere, base, 60000);
    service.record(sampleUnit(QStringLiteral("KEEP-1")));
    EXPECT_EQ(service.waiting(), 1);
    const QString text = testDatabaseConnection(nowhere, base);
    EXPECT_TRUE(text.contains(QLatin1String("cannot be reached"))) << text.toStdString();
    const QString good = testDatabaseConnection(server.settings(), base);
    EXPECT_TRUE(good.startsWith(QLatin1String("Connected to"))) << good.toStdString();
}

} // namespace
