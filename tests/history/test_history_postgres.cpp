// The results database on a real PostgreSQL server (a throw-away cluster that ctest starts
// around this program), used as a floor uses it: a stand account that may only read and add
// records. The same schema and records as SQLite, the outbox that keeps records while the server
// is away and sends each exactly once when it is back, sets a refused one aside, and never
// makes anyone wait on the server for long.
#include "history/DatabaseSetup.h"
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/Outbox.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"
#include "support/SchemaVersion1.h"
#include "support/StandSimProcess.h"
#include "support/UnitRecords.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PostgresDatabase;
using korvane::test::sampleIdentity;
using korvane::test::sampleUnit;
using korvane::test::waitUntil;

namespace {

// Base of the tests that need a ready server. googletest builds a new fixture for each test, so
// each one starts with its own server object and an empty program folder, and no outbox file
// carries over from one test to the next.
struct Postgres : ::testing::Test {
    PostgresDatabase server;
    QTemporaryDir folder; // the program folder, where the outbox lives
    // Initialised from folder, so it has to stay declared after it. The closing slash matters: the
    // tests append "outbox.sqlite" straight to it to reach the file that HistoryService uses.
    QString base = folder.path() + QLatin1Char('/');

    // A fatal failure in SetUp keeps googletest from running the test body, so a server that did
    // not come up gives one clear failure instead of a string of connection errors.
    void SetUp() override { ASSERT_TRUE(server.ok()); }

    // Runs f and turns a HistoryError into its text; an empty result means f went through. Any
    // other exception is not caught here and fails the test through googletest.
    template <typename F> static QString failureOf(F &&f) {
        try {
            f();
        } catch (const HistoryError &e) {
            return e.text();
        }
        return {};
    }

    // Reads the serials over a connection of its own with the stand's settings, so it sees only
    // what has been committed. Ordering by id gives the order of arrival, which the callers
    // compare. The server must be up and the units table free of an exclusive lock, or the read
    // cannot finish.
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
    // The time carries 7 milliseconds, so a column or conversion that cut it to whole seconds
    // would fail the comparison of the whole record below. The 3 is the same number that
    // sampleDataFile takes further down to rebuild the expected data.
    const UnitRecord unit = sampleUnit(QStringLiteral("PG-1"), QStringLiteral("FAIL"),
                                       QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7), Qt::UTC), 3);
    const auto id = db.insert(unit);
    ASSERT_TRUE(id.has_value());
    // The id is given by the database and the sample has 0 there, so it is put back to 0 before
    // the two records are compared field for field.
    UnitRecord back = db.load(*id);
    back.id = 0;
    EXPECT_EQ(back, unit);
    // The data is kept compressed. Unpacking it shows that the bytes came back through the binary
    // column usable, not merely equal to what was sent.
    EXPECT_EQ(qUncompress(back.data), test::sampleDataFile(3));
    // Inserting the very same record again gives no id and adds no row, while a new record whose
    // serial differs only in case is a unit of its own. That makes 2 rows after three inserts.
    EXPECT_FALSE(db.insert(unit).has_value());                              // a resend
    EXPECT_TRUE(db.insert(sampleUnit(QStringLiteral("pg-1"))).has_value()); // a retest
    EXPECT_EQ(db.count(), 2);

    // Matching ignores case and takes % literally on this engine too.
    HistoryFilter filter;
    // "PG-" has to find both PG-1 and pg-1. A "%" passed on as a wildcard would find both as well,
    // so 0 rows shows that it was escaped.
    filter.text = QStringLiteral("PG-");
    EXPECT_EQ(db.page(filter, {}, 10).size(), 2);
    filter.text = QStringLiteral("%");
    EXPECT_EQ(db.page(filter, {}, 10).size(), 0);
    // Cleared first, or the "%" text would still apply and hide the row that the verdict should
    // find.
    filter = {};
    filter.verdict = QStringLiteral("FAIL");
    ASSERT_EQ(db.page(filter, {}, 10).size(), 1);
    EXPECT_EQ(db.page(filter, {}, 10)[0].serial, QStringLiteral("PG-1"));

    // Opening again migrates nothing twice.
    ResultsDatabase again = ResultsDatabase::postgres(server.settings());
    QSqlQuery q(again.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
    // One row holds the version. A second one would mean that opening an up-to-date database had
    // run the set-up again.
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// The owner upgrades; a stand meeting the older schema is told so and changes nothing.
TEST(PostgresSetup, AVersion1DatabaseIsUpgradedInPlaceKeepingEveryRow) {
    PostgresDatabase server(PostgresDatabase::Empty);
    ASSERT_TRUE(server.ok());
    {
        // A plain Qt connection is used because opening through ResultsDatabase as the owner would
        // create the current schema, and there would be no old one left to upgrade.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("v1"));
        raw.setHostName(server.ownerSettings().Host);
        raw.setPort(server.ownerSettings().Port);
        raw.setUserName(server.ownerSettings().User);
        raw.setDatabaseName(server.ownerSettings().Name);
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(test::writeSchemaVersion1(raw));
        raw.close();
    }
    // Qt wants no QSqlDatabase handle left on a connection when it is removed, hence the block
    // around raw.
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    QString refusal;
    try {
        // If the stand were let in, nothing would be thrown, refusal would stay empty and the
        // check below would fail.
        ResultsDatabase::postgres(server.settings());
    } catch (const HistoryError &e) {
        refusal = e.text();
    }
    EXPECT_TRUE(refusal.contains(QLatin1String("korvane --init-database"))) << refusal;

    // Opening with the owner's settings is all it takes to upgrade; no separate call is made. It
    // comes after the stand's attempt, which needs to meet the old schema.
    ResultsDatabase db = ResultsDatabase::postgres(server.ownerSettings());
    EXPECT_EQ(schemaVersion(db.connection()), CurrentSchemaVersion);
    EXPECT_EQ(db.count(), 2);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id FROM units WHERE serial = 'OLD-2'")) && q.next());
    const UnitRecord old = db.load(q.value(0).toLongLong());
    // Fatal, because the next line reads the second check by index.
    ASSERT_EQ(old.checks.size(), 2);
    EXPECT_EQ(old.checks[1].result, "FAIL");
    EXPECT_TRUE(old.measurements.isEmpty());
    // A new unit must also survive the round trip in the upgraded tables, including the parts that
    // the old rows come back without.
    const UnitRecord unit = sampleUnit(QStringLiteral("NEW-1"));
    UnitRecord back = db.load(*db.insert(unit));
    back.id = 0;
    EXPECT_EQ(back, unit);
}

TEST_F(Postgres, RecordsGoThroughTheOutboxAndArriveOnce) {
    HistoryService service(server.settings(), base, 200);
    QSignalSpy waiting(&service, &HistoryService::waitingChanged);
    // A record bound for the server goes into the outbox first, and record() answers 0 because
    // there is no row id yet. With the sqlite driver it answers the id of the new row, which is
    // above 0.
    EXPECT_EQ(service.record(sampleUnit(QStringLiteral("OUT-1"))), 0);
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0 && !waiting.isEmpty(); }));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("OUT-1")});
}

TEST_F(Postgres, ServerStoppedRecordsWaitThenArriveInOrderExactlyOnce) {
    HistoryService service(server.settings(), base, 300);
    // Stopped after the service is built, so the service has to cope with a server that goes away
    // while it is running.
    ASSERT_TRUE(PostgresDatabase::control("stop"));
    QString problem;
    // Keeps the latest text only. It is filled when a try fails and must be empty again once the
    // records have gone through, which is checked after the restart.
    QObject::connect(&service, &HistoryService::waitingChanged,
                     [&](int, const QString &text) { problem = text; });
    for (const char *serial : {"W-1", "W-2", "W-3"})
        service.record(sampleUnit(QLatin1String(serial)));
    // Read at once, without waiting for anything: the three records are already counted in the
    // outbox when record() returns, whatever the server does.
    EXPECT_EQ(service.waiting(), 3);
    ASSERT_TRUE(waitUntil([&] { return !problem.isEmpty(); }));
    EXPECT_TRUE(problem.contains(QLatin1String("cannot be reached"))) << problem.toStdString();
    // Several tries fail while it is down; the records stay put.
    QTest::qWait(1000);
    EXPECT_EQ(service.waiting(), 3);

    ASSERT_TRUE(PostgresDatabase::control("start"));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }, 60000));
    EXPECT_TRUE(problem.isEmpty());
    // The ids on the server follow the order of recording, so a later record did not overtake an
    // earlier one during the failed tries.
    EXPECT_EQ(serialsOnServer(), (QStringList{"W-1", "W-2", "W-3"}));
    // More tries change nothing.
    service.sendNow();
    QTest::qWait(500);
    EXPECT_EQ(serialsOnServer().size(), 3);
}

TEST_F(Postgres, AnswerLostAfterCommitIsNotSentTwice) {
    // The server committed but the outbox never heard: the same record is still waiting.
    const UnitRecord unit = sampleUnit(QStringLiteral("LOST-1"));
    // The same UnitRecord goes into both databases, so the two copies are one record to the
    // server. A second sampleUnit call would make a new unit, and the test would prove nothing.
    ResultsDatabase::postgres(server.settings()).insert(unit);
    // The outbox is itself an SQLite results database, so a record can be planted there directly.
    // This has to happen before the service starts, which finds it and counts it as waiting.
    ResultsDatabase::sqlite(base + QStringLiteral("outbox.sqlite")).insert(unit);
    HistoryService service(server.settings(), base, 200);
    EXPECT_EQ(service.waiting(), 1);
    // The server answers the resend as one it already has, and the outbox must take that as
    // delivered. If it were taken as a failure, the record would wait for ever.
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("LOST-1")});
}

TEST_F(Postgres, RecordsLeftForTheServerGoThereAfterDriverTurnedToSqlite) {
    // The temporary Outbox is gone at the end of this statement, so the file is closed again
    // before the service opens it.
    Outbox(base + QStringLiteral("outbox.sqlite")).add(sampleUnit(QStringLiteral("LEFT-1")));
    // Only the driver is changed. The host, port, account and database name stay in the settings,
    // which is how the service still knows where the waiting record belongs.
    DatabaseSettings sqlite = server.settings();
    sqlite.Driver = QStringLiteral("sqlite");
    HistoryService service(sqlite, base, 200);
    EXPECT_EQ(service.waiting(), 1);
    EXPECT_GT(service.record(sampleUnit(QStringLiteral("FILE-1"))), 0); // into the SQLite file
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    // FILE-1 must not show up here: after the change, new records stay in the local file and only
    // the one left behind travels.
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("LEFT-1")});
}

TEST_F(Postgres, FiltersWorkOnAServerThatTakesBackslashesAsEscapes) {
    // The setting applies to sessions that start later, so it must be made before the database is
    // opened below. With it off, PostgreSQL reads a backslash inside an ordinary quoted string as
    // an escape, which can upset both the filter's text and its LIKE pattern.
    ASSERT_TRUE(PostgresDatabase::asSuperuser(
        QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
            .arg(server.settings().Name)));
    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    for (const char *serial : {"A\\B-1", "A%B-2", "A_B-3", "AXB-4", "O'B-5"})
        ASSERT_TRUE(db.insert(sampleIdentity(QLatin1String(serial))).has_value()) << serial;
    // Each special character must find only the serial that contains it; as a wildcard, "%" or "_"
    // would find all five. "\\B" is a backslash and a B in C++, so it finds A\B-1 alone. "a" finds
    // all five although O'B-5 has no such letter, so the filter looks at more than the serial.
    const struct {
        const char *text;
        int rows;
    } cases[] = {{"\\", 1}, {"%", 1}, {"_", 1}, {"'", 1}, {"a", 5}, {"\\B", 1}};
    for (const auto &c : cases) {
        HistoryFilter filter;
        filter.text = QLatin1String(c.text);
        EXPECT_EQ(db.page(filter, {}, 10).size(), c.rows) << c.text;
    }
}

TEST_F(Postgres, SslModeIsOneOfLibpqsWords) {
    DatabaseSettings s = server.settings();
    s.SslMode = QStringLiteral("disable");
    EXPECT_EQ(ResultsDatabase::postgres(s).count(), 0);
    // libpq spells this word with a hyphen. The refusal must quote the setting as it was written
    // and also name the right spelling, so that the person reading it can mend the settings.
    s.SslMode = QStringLiteral("verify_full");
    const QString text = failureOf([&] { ResultsDatabase::postgres(s); });
    EXPECT_TRUE(text.contains(QLatin1String("SslMode=verify_full")) &&
                text.contains(QLatin1String("verify-full")))
        << text;
}

TEST_F(Postgres, UnreachableServerStillRecordsAndTestConnectionSaysWhy) {
    DatabaseSettings nowhere = server.settings();
    // libpq takes a host that begins with a slash as the folder of a Unix socket. This one does
    // not exist, so connecting fails at once, with no network or name lookup involved.
    nowhere.Host = folder.filePath(QStringLiteral("no-such-socket-folder"));
    HistoryService service(nowhere, base, 60000);
    service.record(sampleUnit(QStringLiteral("KEEP-1")));
    EXPECT_EQ(service.waiting(), 1);
    // testDatabaseConnection does not throw for a server it cannot reach: failure and success both
    // come back as text, and only the wording tells them apart.
    const QString text = testDatabaseConnection(nowhere, base);
    EXPECT_TRUE(text.contains(QLatin1String("cannot be reached"))) << text.toStdString();
    const QString good = testDatabaseConnection(server.settings(), base);
    EXPECT_TRUE(good.startsWith(QLatin1String("Connected to"))) << good.toStdString();
}

TEST_F(Postgres, RefusedRecordIsSetAsideWithItsReasonAndTheRestGoOn) {
    // A rule a DBA added, which one unit breaks.
    ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings());
    // This connection stays open through the whole test, since the same query object drops the
    // rule again near the end. Only the table's owner may add or drop it.
    QSqlQuery rule(owner.connection());
    ASSERT_TRUE(rule.exec(QStringLiteral(
        "ALTER TABLE units ADD CONSTRAINT serial_not_scrap CHECK (serial NOT LIKE 'SCRAP%')")));
    {
        // In a block of its own, so that this service has let go of the outbox file before the
        // next one opens it.
        HistoryService service(server.settings(), base, 200);
        QString reason;
        QObject::connect(&service, &HistoryService::refusedChanged,
                         [&](int, const QString &text) { reason = text; });
        // The bad unit goes first on purpose: an outbox that stuck on its oldest record would
        // never deliver the two behind it.
        for (const char *serial : {"SCRAP-1", "AFTER-1", "AFTER-2"})
            service.record(sampleUnit(QLatin1String(serial)));
        // A refused record no longer counts as waiting, so both numbers are needed to know that
        // the outbox has finished with all three.
        ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0 && service.refused() == 1; }));
        EXPECT_EQ(serialsOnServer(), (QStringList{"AFTER-1", "AFTER-2"}));
        // PostgreSQL names the broken constraint in its error, and that name must reach the
        // operator and, below, the exported file.
        EXPECT_TRUE(reason.contains(QLatin1String("serial_not_scrap"))) << reason;

        const QString csv = folder.filePath(QStringLiteral("refused.csv"));
        EXPECT_EQ(service.exportRefused(csv), 1);
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("Recorded,Serial,Vendor,Model,Operator,Verdict,Reason,Record UID\r\n"));
        EXPECT_TRUE(bytes.contains("SCRAP-1")) << bytes.constData();
        EXPECT_TRUE(bytes.contains("serial_not_scrap")) << bytes.constData();
    }
    // The DBA mends the rule: the next start offers the record again.
    ASSERT_TRUE(rule.exec(QStringLiteral("ALTER TABLE units DROP CONSTRAINT serial_not_scrap")));
    HistoryService next(server.settings(), base, 200);
    ASSERT_TRUE(waitUntil([&] { return next.waiting() == 0 && next.refused() == 0; }));
    // SCRAP-1 was recorded first but stands last, because its row was only made when the new
    // service offered it again.
    EXPECT_EQ(serialsOnServer(), (QStringList{"AFTER-1", "AFTER-2", "SCRAP-1"}));
}

// The floor hears what a stand's outbox holds, a row each time that changes and no more, so a
// stand recording all day adds nothing while every record goes through.
TEST_F(Postgres, TheStandReportsItsOutboxWhenWhatItHoldsChanges) {
    ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings());
    ASSERT_TRUE(
        QSqlQuery(owner.connection())
            .exec(QStringLiteral(
                "ALTER TABLE units ADD CONSTRAINT serial_not_scrap CHECK (serial NOT LIKE 'SCRAP%')")));
    // Lists the reports in the order they were written, one line each. Of the reason only the part
    // after the last space is kept: a message that ends in constraint "serial_not_scrap" gives
    // "serial_not_scrap" with its quotes, and an empty reason leaves the line ending in a space.
    const auto reports = [&] {
        QSqlQuery q(owner.connection());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT stand, waiting, refused, reason FROM stand_outbox ORDER BY id")));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1: %2 waiting, %3 refused %4")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toString().section(QLatin1Char(' '), -1));
        return out;
    };
    HistoryService service(server.settings(), base, 200);
    // Waiting for each unit before recording the next lets the outbox run empty three times. These
    // three rounds must leave a single row between them.
    for (const char *serial : {"OK-1", "OK-2", "OK-3"}) {
        service.record(sampleUnit(QLatin1String(serial)));
        ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; })) << serial;
    }
    const QString stand = sampleUnit(QStringLiteral("x")).stand;
    EXPECT_EQ(reports(), QStringList{stand + QStringLiteral(": 0 waiting, 0 refused ")});
    service.record(sampleUnit(QStringLiteral("SCRAP-1")));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0 && service.refused() == 1; }));
    // Sent after the refusal to show that a unit that goes through does not repeat the report:
    // still 0 waiting and 1 refused, so no third row.
    service.record(sampleUnit(QStringLiteral("OK-4")));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    EXPECT_EQ(reports(),
              (QStringList{stand + QStringLiteral(": 0 waiting, 0 refused "),
                           stand + QStringLiteral(": 0 waiting, 1 refused \"serial_not_scrap\"")}));
}

TEST_F(Postgres, NulInATextIsDroppedWhenTheUnitIsRecorded) {
    HistoryService service(server.settings(), base, 200);
    UnitRecord unit = sampleUnit(QStringLiteral("NUL-1"));
    // The lengths are given because a plain C string would end at the NUL: "Ven", NUL and "dor"
    // make 7 bytes, and "12.07", NUL, a space and "V" make 8.
    unit.vendor = QString::fromUtf8("Ven\0dor", 7);
    unit.checks[0].measured = QString::fromUtf8("12.07\0 V", 8);
    service.record(unit);
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    // PostgreSQL text cannot hold a NUL. Had it been left in, the server would have turned the
    // unit down and it would be counted here.
    EXPECT_EQ(service.refused(), 0);
    ResultsDatabase db = ResultsDatabase::postgres(server.settings());
    const QList<HistoryRow> rows = db.page({}, {}, 10);
    ASSERT_EQ(rows.size(), 1);
    const UnitRecord back = db.load(rows[0].id);
    EXPECT_EQ(back.vendor, QStringLiteral("Vendor"));
    EXPECT_EQ(back.checks[0].measured, QStringLiteral("12.07 V"));
}

TEST_F(Postgres, DatabaseNotInUtf8IsRefusedAtConnect) {
    DatabaseSettings latin = server.settings();
    latin.Name += QStringLiteral("_latin1");
    // PostgreSQL allows an encoding other than the template's only when copying template0, and the
    // C locale goes with any encoding. Without these the CREATE itself could fail on a cluster set
    // up in UTF-8.
    ASSERT_TRUE(PostgresDatabase::asSuperuser(
        QStringLiteral("CREATE DATABASE %1 OWNER korvane_owner ENCODING "
                       "'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0")
            .arg(latin.Name)));
    const QString text = failureOf([&] { ResultsDatabase::postgres(latin); });
    EXPECT_TRUE(text.contains(QLatin1String("LATIN1")) && text.contains(QLatin1String("UTF8"))) << text;
    // The connection test must give the very text that opening throws, so both ways of meeting the
    // problem explain it alike.
    EXPECT_EQ(testDatabaseConnection(latin, base), text);
}

TEST_F(Postgres, EachAccountMayDoWhatItsRoleSaysAndNoMore) {
    // Roles belong to the whole cluster and not to one database, so the account may already be
    // there from an earlier run. CREATE ROLE has no IF NOT EXISTS of its own, hence the DO block.
    ASSERT_TRUE(PostgresDatabase::asSuperuser(QStringLiteral(
        "DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'korvane_report1') THEN"
        " CREATE ROLE korvane_report1 LOGIN IN ROLE korvane_reader; END IF; END$$")));
    DatabaseSettings reader = server.settings();
    reader.User = QStringLiteral("korvane_report1");
    ResultsDatabase stand = ResultsDatabase::postgres(server.settings());
    ASSERT_TRUE(stand.insert(sampleUnit(QStringLiteral("ROLE-1"))).has_value());
    ResultsDatabase report = ResultsDatabase::postgres(reader);
    ASSERT_EQ(report.page({}, {}, 10).size(), 1);
    EXPECT_TRUE(report.load(report.page({}, {}, 10)[0].id).checks.size() > 0);
    // The reader is refused by an exception, whereas the raw queries below only return false.
    EXPECT_FALSE(failureOf([&] { report.insert(sampleUnit(QStringLiteral("ROLE-2"))); }).isEmpty());
    // Run past ResultsDatabase as plain SQL, so it is the server's own grants that are tested and
    // not the manners of the program.
    for (ResultsDatabase *db : {&stand, &report}) {
        QSqlQuery q(db->connection());
        EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM units"))) << db->where();
        EXPECT_FALSE(q.exec(QStringLiteral("CREATE TABLE extra (x INTEGER)"))) << db->where();
    }
}

TEST(PostgresSetup, StandOnADatabaseWithoutTablesIsToldWhoMakesThem) {
    PostgresDatabase server(PostgresDatabase::Empty);
    ASSERT_TRUE(server.ok());
    QString refusal;
    try {
        ResultsDatabase::postgres(server.settings());
    } catch (const HistoryError &e) {
        refusal = e.text();
    }
    EXPECT_TRUE(refusal.contains(QLatin1String("korvane --init-database"))) << refusal;
    // Run as the owner, this makes the tables and also the grants: the stand that was refused a
    // moment ago can open the database and count its 0 rows right after.
    const QString done = initialiseDatabase(server.ownerSettings(), QString());
    EXPECT_TRUE(done.contains(QStringLiteral("schema %1").arg(CurrentSchemaVersion))) << done;
    EXPECT_EQ(ResultsDatabase::postgres(server.settings()).count(), 0);

    // The README gives a DBA the same grants.
    QFile readme(QStringLiteral(KORVANE_TEST_DATA "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Compared word for word with a semicolon after each, so a change to floorGrants() has to be
    // made in the README as well.
    for (const QString &grant : floorGrants())
        EXPECT_TRUE(text.contains(grant + QLatin1Char(';'))) << grant;
}

// A floor upgrades the server before every stand has the new program: stands that know only
// schema 2 go on recording as the stand role, which may not run DDL and never tries to; a schema
// that says it is no longer theirs is refused with the reason.
TEST(PostgresSetup, OlderStandsRecordIntoACompatibleNewerSchemaAndOnlyTheOwnerUpgrades) {
    PostgresDatabase server(PostgresDatabase::Empty);
    ASSERT_TRUE(server.ok());
    // Plays a program that knows schemas up to "known": it opens the database and records one
    // unit. An empty result means both worked and leaves a row KNOWS-n behind; a refusal leaves
    // none. The rows are counted further down, so an added call changes that list.
    const auto refusalOf = [](const DatabaseSettings &settings, int known) {
        try {
            ResultsDatabase db = ResultsDatabase::postgres(settings, known);
            db.insert(sampleUnit(QStringLiteral("KNOWS-%1").arg(known)));
        } catch (const HistoryError &e) {
            return e.text();
        }
        return QString();
    };
    {
        // The owner with the older program makes schema 2 and the grants.
        ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings(), 2);
        // Opening as the owner makes the tables but the stand needs rights on them too, so the
        // grants are run by hand here.
        for (const QString &grant : floorGrants())
            ASSERT_TRUE(QSqlQuery(owner.connection()).exec(grant)) << grant;
    }
    EXPECT_EQ(refusalOf(server.settings(), 2), QString());
    // The new program as a stand: it needs the upgrade, which only the owner may run.
    EXPECT_TRUE(refusalOf(server.settings(), CurrentSchemaVersion)
                    .contains(QLatin1String("korvane --init-database")));
    initialiseDatabase(server.ownerSettings(), QString());
    for (int known : {2, CurrentSchemaVersion})
        EXPECT_EQ(refusalOf(server.settings(), known), QString()) << known;

    // A later schema that only adds, and then one that records differently.
    const auto setSchema = [&](int version, int compatibleFrom) {
        ResultsDatabase owner = ResultsDatabase::postgres(server.ownerSettings());
        return QSqlQuery(owner.connection())
            .exec(QStringLiteral("UPDATE schema_version SET version = %1, compatible_from = %2")
                      .arg(version)
                      .arg(compatibleFrom));
    };
    ASSERT_TRUE(setSchema(CurrentSchemaVersion + 1, CurrentSchemaVersion));
    EXPECT_EQ(refusalOf(server.settings(), CurrentSchemaVersion), QString());
    EXPECT_TRUE(refusalOf(server.settings(), 2).contains(QLatin1String("newer version")));
    {
        ResultsDatabase stand = ResultsDatabase::postgres(server.settings());
        EXPECT_EQ(schemaVersion(stand.connection()), CurrentSchemaVersion + 1); // nobody went back
        QSqlQuery q(stand.connection());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT serial FROM units ORDER BY id")));
        QStringList serials;
        while (q.next())
            serials << q.value(0).toString();
        const QString current = QStringLiteral("KNOWS-%1").arg(CurrentSchemaVersion);
        // Two calls knowing 2 got through, before and after the upgrade, and two knowing the
        // current schema, after the upgrade and after the version was raised. The refused calls
        // left nothing.
        EXPECT_EQ(serials, (QStringList{"KNOWS-2", "KNOWS-2", current, current}));
    }
    // Has to come last: setSchema opens the database as today's program, and after this change
    // even the owner is turned away.
    ASSERT_TRUE(setSchema(CurrentSchemaVersion + 1, CurrentSchemaVersion + 1));
    const QString refusal = refusalOf(server.ownerSettings(), CurrentSchemaVersion);
    EXPECT_TRUE(refusal.contains(QLatin1String("newer version"))) << refusal;
}

// A session of the owner holding the units table, as a long report or a DBA's maintenance would.
struct HeldLock : Postgres {
    // Optional, because it can only be opened in SetUp, once the server is known to be up. It
    // holds the transaction, and with it the lock, until release() or the end of the test.
    std::optional<ResultsDatabase> owner;
    void SetUp() override {
        Postgres::SetUp();
        // To see where the stand's session waits.
        ASSERT_TRUE(PostgresDatabase::asSuperuser(QStringLiteral(
            "DO $$BEGIN IF NOT pg_has_role('korvane_owner', 'pg_read_all_stats', 'MEMBER') THEN"
            " GRANT pg_read_all_stats TO korvane_owner; END IF; END$$")));
        owner.emplace(ResultsDatabase::postgres(server.ownerSettings()));
        // PostgreSQL keeps a table lock until the transaction ends, so one must be open first.
        // ACCESS EXCLUSIVE shuts out plain reads too, so serialsOnServer() may only be called
        // after release().
        ASSERT_TRUE(owner->connection().transaction());
        QSqlQuery q(owner->connection());
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE units IN ACCESS EXCLUSIVE MODE")));
    }
    // Ending the transaction is what gives up the lock; it wrote nothing, so a rollback loses
    // nothing.
    void release() { owner->connection().rollback(); }
    // Asks over the very session that holds the lock, since looking at the activity does not need
    // the units table. A query that fails counts as "not waiting", so the caller simply asks
    // again.
    bool standWaitsOnTheLock() {
        QSqlQuery q(owner->connection());
        // The statistics stay as first read for the rest of a transaction unless cleared.
        return q.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()")) &&
               q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = 'korvane_stand1'"
                                     " AND wait_event_type = 'Lock'")) &&
               q.next() && q.value(0).toInt() > 0;
    }
};

TEST_F(HeldLock, SendingGivesUpAfterTheLockTimeoutAndTriesAgain) {
    ResultsDatabase stand = ResultsDatabase::postgres(server.settings());
    // The lock limit is the shorter of the two, so a send held up by a lock ends with the lock's
    // own message well before the limit on the whole statement.
    for (const auto &[name, value] :
         {std::pair{"lock_timeout", "10s"}, std::pair{"statement_timeout", "1min"}}) {
        QSqlQuery q(stand.connection());
        ASSERT_TRUE(q.exec(QStringLiteral("SHOW %1").arg(QLatin1String(name))) && q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(value)) << name;
    }
    HistoryService service(server.settings(), base, 200);
    QString problem;
    QObject::connect(&service, &HistoryService::waitingChanged,
                     [&](int, const QString &text) { problem = text; });
    service.record(sampleUnit(QStringLiteral("LOCKED-1")));
    // Also ends on a refusal, so a timeout wrongly taken as the record's fault fails on the next
    // line with its reason instead of using up the whole wait.
    ASSERT_TRUE(waitUntil([&] { return !problem.isEmpty() || service.refused() > 0; }, 120000));
    EXPECT_EQ(service.refused(), 0) << service.refusedReason();
    EXPECT_TRUE(problem.contains(QLatin1String("lock timeout"))) << problem;
    // A lock timeout says nothing against the record, so it must stay in the outbox for another
    // try and not be set aside.
    EXPECT_EQ(service.waiting(), 1);
    release();
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }, 60000));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("LOCKED-1")});
}

TEST_F(HeldLock, ClosingDoesNotWaitForASendUnderWay) {
    {
        HistoryService service(server.settings(), base, 200, 0);
        service.record(sampleUnit(QStringLiteral("CLOSING-1")));
        // Makes sure the statement has reached the server and is blocked there before the service
        // is destroyed. Closing any earlier might find no send under way, and nothing would be
        // tested.
        ASSERT_TRUE(waitUntil([&] { return standWaitsOnTheLock(); }));
    }
    // Closed while its statement still waits on the lock; the statement then finishes alone.
    EXPECT_EQ(HistoryService::unfinishedWorkers(), 1);
    release();
    ASSERT_TRUE(waitUntil([] { return HistoryService::unfinishedWorkers() == 0; }, 60000));
    EXPECT_EQ(serialsOnServer(), QStringList{QStringLiteral("CLOSING-1")});
    // Opened only once the worker has ended. The worker must also have cleared the record from the
    // outbox after its late success, not just stored it on the server.
    EXPECT_EQ(Outbox(base + QStringLiteral("outbox.sqlite")).waiting(), 0);
}

TEST_F(Postgres, ServerRestartWhileTheOutboxHoldsAConnection) {
    HistoryService service(server.settings(), base, 300);
    QString problem;
    QObject::connect(&service, &HistoryService::waitingChanged,
                     [&](int, const QString &text) { problem = text; });
    // Gets a first unit through, so that the service has connected before the server stops. The
    // next send then has to notice the dead connection and make a new one.
    service.record(sampleUnit(QStringLiteral("BEFORE-1")));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }));
    ASSERT_TRUE(PostgresDatabase::control("stop"));
    service.record(sampleUnit(QStringLiteral("DURING-1")));
    ASSERT_TRUE(waitUntil([&] { return !problem.isEmpty(); }));
    ASSERT_TRUE(PostgresDatabase::control("start"));
    ASSERT_TRUE(waitUntil([&] { return service.waiting() == 0; }, 60000));
    EXPECT_EQ(serialsOnServer(), (QStringList{"BEFORE-1", "DURING-1"}));
}

} // namespace
