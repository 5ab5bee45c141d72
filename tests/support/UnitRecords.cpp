/*
 * Builds sample unit records and gives tests a PostgreSQL database of their own. Records start
 * from sampleIdentity with small fixed texts; sampleUnit then swaps the stub data for a compressed
 * data file generated from the seed. The database side connects as the superuser to create the
 * roles and a uniquely named database, then sets it up as the owner role. Connection details come
 * from the PG* environment variables. A failed statement or set-up is reported to GoogleTest as
 * well as returned or kept in ok_.
 */
#include "support/UnitRecords.h"

#include "history/DatabaseSetup.h"
#include "history/HistoryError.h"
#include "results/DataFileFormat.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace korvane::test {

QByteArray sampleDataFile(int seed) {
    auto store = std::make_unique<TestResultStore>();
    PsuProperties psu = defaultPsuProperties();
    psu.Vendor = QStringLiteral("Vendor %1").arg(seed);
    psu.Model = QStringLiteral("ATX-%1").arg(seed);
    psu.Power = 650;
    // Every cell differs, as real results do, so compression has real work.
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on every run. Seed
    // 0 starts with x = 1, the first draw is 1015568748, and its remainder 8748 makes the first
    // voltage 8.748.
    const auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (auto &channel : store->KhxResults)
        for (auto &row : channel)
            for (auto &point : row)
                point = {static_cast<float>(next() % 13000) / 1000.0f,
                         static_cast<float>(next() % 30000) / 1000.0f};
    for (auto &channel : store->NoiseResults)
        for (auto &row : channel)
            for (auto &point : row)
                point = static_cast<uint16_t>(next() % 200);
    return serialiseDataFile(*store, psu);
}

// The same fields as sampleIdentity plus a real payload; generating and compressing it makes this
// the slower choice. qCompress puts a length header before the zlib data, so a reader needs
// qUncompress.
UnitRecord sampleUnit(const QString &serial, const QString &verdict, const QDateTime &recordedAt, int seed) {
    UnitRecord r = sampleIdentity(serial, verdict, recordedAt, seed);
    r.data = qCompress(sampleDataFile(seed));
    return r;
}

UnitRecord sampleIdentity(const QString &serial, const QString &verdict, const QDateTime &recordedAt,
                          int seed) {
    UnitRecord r;
    // A new uid per call, so two records made with equal arguments still have different uids.
    r.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.recordedAt = recordedAt.toUTC();
    r.serial = serial;
    r.vendor = QStringLiteral("Vendor %1").arg(seed);
    r.model = QStringLiteral("ATX-%1").arg(seed);
    r.code = QStringLiteral("C%1").arg(seed);
    r.ratedPower = 650;
    r.operatorName = QStringLiteral("Operator %1").arg(seed % 3);
    r.stand = QStringLiteral("Stand A, port /dev/ttyS0");
    r.programVersion = QStringLiteral("1.0.0.1");
    r.verdict = verdict;
    // Only the last check takes the verdict: a "FAIL" unit has two passing rows and one failing.
    r.checks = {{QStringLiteral("Cross load"), QStringLiteral("+12V1 regulation"),
                 QStringLiteral("11.40 .. 12.60 V"), QStringLiteral("12.07 V"), QStringLiteral("PASS")},
                {QStringLiteral("Noise"), QStringLiteral("+5V ripple, \"peak\""), QStringLiteral("<= 50 mV"),
                 QStringLiteral("31 mV"), QStringLiteral("PASS")},
                {QStringLiteral("PFC"), QStringLiteral("Efficiency at 50 %"), QStringLiteral(">= 85 %"),
                 QStringLiteral("—"), verdict}};
    // The noise row has no lower limit. Seed 3 gives a PWR_OK delay of 215, inside 100 to 500.
    r.measurements = {{QStringLiteral("KHX"), QStringLiteral("+12V1 lowest voltage"), 11.93, 11.4, 12.6,
                       QStringLiteral("V")},
                      {QStringLiteral("Noise"), QStringLiteral("+5V highest noise"), 31, std::nullopt, 50,
                       QStringLiteral("mV")},
                      {QStringLiteral("PSU"), QStringLiteral("PWR_OK delay"), double(212 + seed), 100, 500,
                       QStringLiteral("ms")}};
    TestParameters sent;
    sent.steps = 200;
    sent.totalPower = 650;
    r.context = {{{TestKind::Khx, {300, 1200, 1500, 2, 0, 0, 0}, std::nullopt, RunState::Stopped},
                  {TestKind::Pfc, sent, 230.5, RunState::Ended}},
                 {static_cast<uint16_t>(212 + seed)},
                 {}};
    // A stub, not compressed data: qUncompress cannot open it.
    r.data = QByteArrayLiteral("x");
    return r;
}

bool PostgresDatabase::asSuperuser(const QString &sql, const QString &database) {
    const QString name = QStringLiteral("superuser");
    bool done = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(qEnvironmentVariable("PGHOST"));
        admin.setPort(qEnvironmentVariableIntValue("PGPORT"));
        admin.setUserName(qEnvironmentVariable("PGUSER"));
        admin.setDatabaseName(database);
        if (!admin.open()) {
            ADD_FAILURE() << "PostgreSQL does not answer: " << admin.lastError().text().toStdString();
        } else {
            QSqlQuery q(admin);
            done = q.exec(sql);
            if (!done) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        }
        admin.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before it is removed, hence
    // the inner block. Removal frees the fixed name for the next call.
    QSqlDatabase::removeDatabase(name);
    return done;
}

PostgresDatabase::PostgresDatabase(Setup setup) {
    const QString host = qEnvironmentVariable("PGHOST");
    if (host.isEmpty()) {
        ADD_FAILURE() << "No PostgreSQL server: run this test through scripts/with-postgres.sh (ctest does).";
        return;
    }
    settings_.Driver = QStringLiteral("postgresql");
    settings_.Host = host;
    settings_.Port = qEnvironmentVariableIntValue("PGPORT");
    settings_.User = QStringLiteral("korvane_stand1");
    // Id128 is 32 hex digits without hyphens, so the name is valid unquoted SQL and, at 34
    // characters, under PostgreSQL's 63-byte limit.
    settings_.Name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    // The roles of the README's setup, made once per cluster.
    ok_ = asSuperuser(
              QStringLiteral("DO $$BEGIN"
                             " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'korvane_owner') THEN"
                             "  CREATE ROLE korvane_owner LOGIN;"
                             "  CREATE ROLE korvane_stand NOLOGIN;"
                             "  CREATE ROLE korvane_reader NOLOGIN;"
                             "  CREATE ROLE korvane_stand1 LOGIN IN ROLE korvane_stand;"
                             "  CREATE ROLE korvane_publisher NOLOGIN;"
                             "  CREATE ROLE korvane_publisher1 LOGIN IN ROLE korvane_publisher;"
                             " END IF; END$$")) &&
          asSuperuser(
              QStringLiteral("CREATE DATABASE %1 OWNER korvane_owner ENCODING 'UTF8' TEMPLATE template0")
                  .arg(settings_.Name));
    // Empty leaves a created database without the set-up below. CREATE DATABASE above runs as its
    // own statement because PostgreSQL refuses it inside a transaction or DO block.
    if (!ok_ || setup == Empty) return;
    try {
        initialiseDatabase(ownerSettings(), QString());
    } catch (const HistoryError &e) {
        ok_ = false;
        ADD_FAILURE() << e.text().toStdString();
    }
}

// Changes the user on a copy; settings_ keeps the stand login.
DatabaseSettings PostgresDatabase::ownerSettings() const {
    DatabaseSettings owner = settings_;
    owner.User = QStringLiteral("korvane_owner");
    return owner;
}

DatabaseSettings PostgresDatabase::publisherSettings() const {
    DatabaseSettings publisher = settings_;
    publisher.User = QStringLiteral("korvane_publisher1");
    return publisher;
}

PostgresDatabase::~PostgresDatabase() {
    // The cluster goes away with the test run; nothing to drop.
}

// Passes `what` to the script and waits for it to finish. An unset script, one that cannot start,
// a crash or a non-zero exit code all give false.
bool PostgresDatabase::control(const char *what) {
    const QString script = qEnvironmentVariable("KORVANE_PG_CONTROL");
    return !script.isEmpty() && QProcess::execute(script, {QLatin1String(what)}) == 0;
}

} // namespace korvane::test
