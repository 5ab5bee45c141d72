// Every page of the floor, a month and a year where it has a range (the overview also as the
// first request after a start, which reads every attempt), over many units recorded
// through the history library: a year of units from 20 stands, 12 models, retests and INCOMPLETE
// records, 12 measurements and 5 checks each. KORVANE_FLOOR_BENCH_UNITS sets how many (20 000
// unless set; a floor's year is about 500 000). Into SQLite, or, run through
// scripts/with-postgres.sh (PGHOST set), into a database on that server
// (KORVANE_FLOOR_BENCH_DATABASE names one an earlier run filled, to measure it again). The database is filled
// at schema 2, measured, upgraded to the current schema and measured again, so one run shows
// what the upgrade's indexes do.
#include "floor/FloorQueries.h"
#include "history/HistoryError.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

using namespace korvane;

namespace {

int unitCount() {
    const int n = qEnvironmentVariableIntValue("KORVANE_FLOOR_BENCH_UNITS");
    return n > 0 ? n : 20000;
}

UnitRecord generatedUnit(int i, const QDateTime &at) {
    static const char *verdicts[] = {"PASS", "PASS", "PASS", "PASS", "PASS", "PASS", "FAIL", "INCOMPLETE"};
    UnitRecord r;
    r.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.recordedAt = at;
    // Every tenth record retests the unit before it.
    r.serial = QStringLiteral("SN%1").arg(i % 10 == 9 ? i - 1 : i, 7, 10, QLatin1Char('0'));
    r.vendor = QStringLiteral("Vendor");
    r.model = QStringLiteral("ATX-%1").arg(300 + (i % 12) * 50);
    r.code = QStringLiteral("C1");
    r.ratedPower = 650;
    r.operatorName = QStringLiteral("Operator %1").arg(i % 17);
    r.stand = QStringLiteral("stand%1, /dev/ttyS0").arg(i % 20);
    r.programVersion = QStringLiteral("1.0.0.1");
    r.verdict = QString::fromLatin1(verdicts[i % 8]);
    for (int k = 0; k < 5; ++k)
        r.checks.append({QStringLiteral("KHX"), QStringLiteral("+12V%1 regulation").arg(k),
                         QStringLiteral("11.40 .. 12.60 V"), QStringLiteral("12.02 V"),
                         r.verdict == QLatin1String("FAIL") && k == i % 5 ? QStringLiteral("FAIL")
                                                                          : QStringLiteral("PASS")});
    const double wobble = double((i * 7919) % 1000) / 1000.0;
    for (int k = 0; k < 12; ++k)
        r.measurements.append({QStringLiteral("KHX"), QStringLiteral("+12V%1 lowest voltage").arg(k),
                               11.8 + 0.3 * wobble, 11.4, k % 3 == 0 ? std::optional<double>() : 12.6,
                               QStringLiteral("V")});
    r.data = QByteArray(1000, 'x');
    return r;
}

// The throw-away server's superuser makes a database of its own for the run.
std::optional<DatabaseSettings> postgresSettings() {
    if (qEnvironmentVariableIsEmpty("PGHOST")) return std::nullopt;
    DatabaseSettings s;
    s.Driver = QStringLiteral("postgresql");
    s.Host = qEnvironmentVariable("PGHOST");
    s.Port = static_cast<uint16_t>(qEnvironmentVariableIntValue("PGPORT"));
    s.User = qEnvironmentVariable("PGUSER");
    // An earlier run's database, to measure again without filling it again.
    s.Name = qEnvironmentVariable("KORVANE_FLOOR_BENCH_DATABASE");
    if (!s.Name.isEmpty()) return s;
    s.Name = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(s.Host);
        admin.setPort(s.Port);
        admin.setUserName(s.User);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open() ||
            !QSqlQuery(admin).exec(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(s.Name)))
            qFatal("bench_floor: no database on the server: %s", qPrintable(admin.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    return s;
}

const DateRange Month{QDate(2026, 6, 1), QDate(2026, 6, 30), QStringLiteral("June")};
const DateRange Year{QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("2026")};
const DateRange Today{QDate(2026, 12, 31), QDate(2026, 12, 31), QStringLiteral("today")};

struct Floor {
    QTemporaryDir dir;
    std::optional<DatabaseSettings> server = postgresSettings();
    std::optional<ResultsDatabase> db;
    std::optional<FloorQueries> queries;

    ResultsDatabase open(int schema) {
        return server ? ResultsDatabase::postgres(*server, schema)
                      : ResultsDatabase::sqlite(dir.filePath(QStringLiteral("results.sqlite")), schema);
    }

    // As the stands record it, at schema 2; many units to a transaction, else filling is what
    // takes the time.
    Floor() : db(open(2)) {
        if (server && qEnvironmentVariableIsSet("KORVANE_FLOOR_BENCH_DATABASE")) {
            report(qPrintable(QStringLiteral("schema %1").arg(schemaVersion(db->connection()))));
            warm();
            return;
        }
        if (!server) QSqlQuery(db->connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        const int n = unitCount();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        const qint64 step = 365LL * 86400 / n;
        QElapsedTimer clock;
        clock.start();
        QList<UnitRecord> batch;
        for (int i = 0; i < n; ++i) {
            batch.append(generatedUnit(i, start.addSecs(i * step)));
            if (batch.size() == 1000 || i == n - 1) {
                db->insertAll(batch);
                batch.clear();
            }
        }
        std::fprintf(stderr, "%d units recorded into %s in %.0f s\n", n, qPrintable(db->where()),
                     double(clock.elapsed()) / 1000);
        settle();
        report("schema 2");
        warm();
    }

    // What a server's autovacuum would have done by then: statistics, and the visibility map
    // that lets a query read an index alone.
    void settle() {
        QSqlQuery(db->connection())
            .exec(server ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    }

    void report(const char *what) {
        QSqlQuery q(db->connection());
        if (server && q.exec(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database()))")) &&
            q.next())
            std::fprintf(stderr, "%s: database %s\n", what, qPrintable(q.value(0).toString()));
    }

    void upgrade() {
        if (db->schema() == CurrentSchemaVersion) return;
        queries.reset();
        db.reset();
        QElapsedTimer clock;
        clock.start();
        db.emplace(open(CurrentSchemaVersion));
        std::fprintf(stderr, "upgraded to schema %d in %.1f s\n", CurrentSchemaVersion,
                     double(clock.elapsed()) / 1000);
        settle();
        report("current schema");
        warm();
    }

    // As a running floor has them: every attempt in memory, read once at its start.
    void warm() {
        queries.emplace(db->connection(), db->where());
        queries->stands(Today);
    }
};

Floor &floor(int schema) {
    static Floor filled;
    if (schema == CurrentSchemaVersion) filled.upgrade();
    return filled;
}

void Overview(benchmark::State &state, int schema, const DateRange &range) {
    Floor &f = floor(schema);
    int units = 0;
    for (auto _ : state)
        units = f.queries->overview(range).total.units;
    state.counters["units"] = units;
}

void CapabilityTable(benchmark::State &state, int schema, const DateRange &range) {
    Floor &f = floor(schema);
    size_t rows = 0;
    for (auto _ : state)
        rows = f.queries->capability(QStringLiteral("ATX-300"), range).rows.size();
    state.counters["rows"] = double(rows);
}

// A fresh reader each time: what the first request after a start costs.
void OverviewFirst(benchmark::State &state, const DateRange &range) {
    Floor &f = floor(CurrentSchemaVersion);
    int units = 0;
    for (auto _ : state)
        units = FloorQueries(f.db->connection(), f.db->where()).overview(range).total.units;
    state.counters["units"] = units;
}

void Chart(benchmark::State &state, const DateRange &range) {
    Floor &f = floor(CurrentSchemaVersion);
    Capability which;
    which.test = QStringLiteral("KHX");
    which.name = QStringLiteral("+12V1 lowest voltage");
    which.unit = QStringLiteral("V");
    which.low = 11.4;
    which.high = 12.6;
    size_t points = 0;
    for (auto _ : state)
        points = f.queries->chart(QStringLiteral("ATX-300"), which, range).points.size();
    state.counters["points"] = double(points);
}

// A unit's page has no range: a retested serial's attempts.
void Unit(benchmark::State &state) {
    Floor &f = floor(CurrentSchemaVersion);
    size_t attempts = 0;
    for (auto _ : state)
        attempts =
            f.queries
                ->unit(QStringLiteral("SN%1").arg(unitCount() / 2 / 10 * 10 + 8, 7, 10, QLatin1Char('0')))
                .attempts.size();
    state.counters["attempts"] = double(attempts);
}

void Stands(benchmark::State &state, int schema) {
    Floor &f = floor(schema);
    size_t rows = 0;
    for (auto _ : state)
        rows = f.queries->stands(Today).size();
    state.counters["stands"] = double(rows);
}

// Before the upgrade first: they share one filled database.
BENCHMARK_CAPTURE(Overview, schema2_month, 2, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Overview, schema2_year, 2, Year)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CapabilityTable, schema2_month, 2, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CapabilityTable, schema2_year, 2, Year)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stands, schema2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Overview, month, CurrentSchemaVersion, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Overview, year, CurrentSchemaVersion, Year)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CapabilityTable, month, CurrentSchemaVersion, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CapabilityTable, year, CurrentSchemaVersion, Year)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverviewFirst, month, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OverviewFirst, year, Year)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chart, month, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chart, year, Year)->Unit(benchmark::kMillisecond);
BENCHMARK(Unit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Stands, current, CurrentSchemaVersion)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
