#pragma once
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecord.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace korvane::test {

// A unit as a stand would record it: identity, a few check rows, and a real data file (random
// results for the given seed) compressed the way the database keeps it.
UnitRecord sampleUnit(const QString &serial, const QString &verdict = QStringLiteral("PASS"),
                      const QDateTime &recordedAt = QDateTime::currentDateTimeUtc(), int seed = 1);
// The same without the data file (a few bytes stand for it), for lists and queries.
UnitRecord sampleIdentity(const QString &serial, const QString &verdict = QStringLiteral("PASS"),
                          const QDateTime &recordedAt = QDateTime::currentDateTimeUtc(), int seed = 1);
// The uncompressed data file of sampleUnit(..., seed).
QByteArray sampleDataFile(int seed);

// A fresh database on the throw-away PostgreSQL server that scripts/with-postgres.sh starts
// around the test program (found through PGHOST, PGPORT, PGUSER), set up the way a floor's DBA
// does: owned by korvane_owner, its tables made by "--init-database", and settings() logging in
// as a stand (a member of korvane_stand, neither owner nor superuser). Fails the test when there
// is no server: a database test must never pass without one.
class PostgresDatabase {
public:
    enum Setup { Initialised, Empty };
    explicit PostgresDatabase(Setup setup = Initialised);
    ~PostgresDatabase();
    bool ok() const { return ok_; }
    // A stand's login.
    const DatabaseSettings &settings() const { return settings_; }
    // The database's owner, who makes tables and adds rules.
    DatabaseSettings ownerSettings() const;
    // An engineer's login that may publish test plans (a member of korvane_publisher).
    DatabaseSettings publisherSettings() const;
    // Runs one statement as the cluster's superuser in `database`; true when it worked.
    static bool asSuperuser(const QString &sql, const QString &database = QStringLiteral("postgres"));
    // Stops or starts the server (fault runs); true when it worked.
    static bool control(const char *what);

private:
    DatabaseSettings settings_;
    bool ok_ = false;
};

} // namespace korvane::test
