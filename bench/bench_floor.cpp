// The floor's overview and a model's capability table over many units recorded through the
// history library into SQLite: a year of units from 20 stands, 12 models, retests and
// INCOMPLETE records, 12 measurements and 5 checks each. KORVANE_FLOOR_BENCH_UNITS sets how
// many (20 000 unless set; a floor's year is about 500 000).
#include "floor/FloorQueries.h"
#include "history/ResultsDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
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

struct Floor {
    QTemporaryDir dir;
    std::optional<ResultsDatabase> db;
    std::optional<FloorQueries> queries;
    Floor() {
        db.emplace(ResultsDatabase::sqlite(dir.filePath(QStringLiteral("results.sqlite"))));
        // Filling is not what is measured; each insert is still the stand's own transaction.
        QSqlQuery(db->connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        const int n = unitCount();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        const qint64 step = 365LL * 86400 / n;
        for (int i = 0; i < n; ++i)
            db->insert(generatedUnit(i, start.addSecs(i * step)));
        QSqlQuery(db->connection()).exec(QStringLiteral("ANALYZE"));
        queries.emplace(db->connection(), db->where());
    }
};

Floor &floor() {
    static Floor filled;
    return filled;
}

const DateRange Month{QDate(2026, 6, 1), QDate(2026, 6, 30), QStringLiteral("June")};
const DateRange Year{QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("2026")};

void Overview(benchmark::State &state, const DateRange &range) {
    Floor &f = floor();
    int units = 0;
    for (auto _ : state)
        units = f.queries->overview(range).total.units;
    state.counters["units"] = units;
}
BENCHMARK_CAPTURE(Overview, month, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Overview, year, Year)->Unit(benchmark::kMillisecond);

void CapabilityTable(benchmark::State &state, const DateRange &range) {
    Floor &f = floor();
    size_t rows = 0;
    for (auto _ : state)
        rows = f.queries->capability(QStringLiteral("ATX-300"), range).rows.size();
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(CapabilityTable, month, Month)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CapabilityTable, year, Year)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
