// The results database: recording one full unit into SQLite (building the record, compressing
// its data file, one transaction), and the History page's first page over 100 000 units.
#include "history/HistoryQuery.h"
#include "history/ResultsDatabase.h"
#include "operations/results/RandomResults.h"
#include "operations/unit/UnitRecording.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace korvane;

namespace {

// The random source has a fixed seed, so the unit's contents do not depend on when the benchmark
// runs.
std::unique_ptr<ProgramState> fullUnit() {
    auto state = std::make_unique<ProgramState>();
    MersenneRandom random(1);
    FillRandomResults(state->store, random);
    state->psu.SN = "SN-000001";
    state->psu.Vendor = "Vendor";
    state->psu.Model = "ATX-650";
    state->psu.Power = 650;
    return state;
}

QList<RecordedCheck> checks() {
    QList<RecordedCheck> rows;
    for (int i = 0; i < 40; ++i)
        rows.append(
            {"KHX", QStringLiteral("+12V%1 regulation").arg(i), "11.40 .. 12.60 V", "12.02 V", "PASS"});
    return rows;
}

// Building the record is inside the timed loop, so its cost counts together with the insert.
void RecordFullUnitSqlite(benchmark::State &state) {
    QTemporaryDir dir;
    const auto unit = fullUnit();
    ResultsDatabase db = ResultsDatabase::sqlite(dir.filePath("results.sqlite"));
    const QList<RecordedCheck> rows = checks();
    int64_t bytes = 0;
    for (auto _ : state) {
        UnitRecord record = unitRecordOf(*unit, "Kim", "PASS", rows);
        // A new uid and time make each iteration record a unit of its own.
        record.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.recordedAt = QDateTime::currentDateTimeUtc();
        bytes = record.data.size();
        db.insert(record);
    }
    state.counters["compressed_bytes"] = static_cast<double>(bytes);
}
// A fixed count keeps the database at the same size in every run, at most 20 units.
BENCHMARK(RecordFullUnitSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);

// The insert alone, the data file already compressed.
void InsertRecordSqlite(benchmark::State &state) {
    // Declared before db, so the database is closed before its folder is deleted.
    QTemporaryDir dir;
    const auto unit = fullUnit();
    ResultsDatabase db = ResultsDatabase::sqlite(dir.filePath("results.sqlite"));
    const UnitRecord base = unitRecordOf(*unit, "Kim", "PASS", checks());
    for (auto _ : state) {
        // Qt's strings and byte arrays share their contents when copied, so the copy adds little
        // to the time of the insert.
        UnitRecord record = base;
        record.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.recordedAt = QDateTime::currentDateTimeUtc();
        db.insert(record);
    }
}
BENCHMARK(InsertRecordSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100 000 units over a year, 20 stands, a few operators and models. Data files stand in as 1 kB
// each (a real one is larger): enough to spread the rows over many pages, which the list must
// not read, since its index holds every column it shows.
struct HundredThousand {
    QTemporaryDir dir;
    std::optional<ResultsDatabase> db;
    HundredThousand() {
        db.emplace(ResultsDatabase::sqlite(dir.filePath("results.sqlite")));
        QSqlDatabase &c = db->connection();
        // Skips waiting for the disk, which a throw-away database can afford. SQLite does not let
        // this setting change inside a transaction, so it comes first.
        QSqlQuery(c).exec("PRAGMA synchronous = OFF");
        // One transaction covers all 600 000 inserts, 100 000 units and 500 000 checks; otherwise
        // each insert would be a commit of its own.
        c.transaction();
        QSqlQuery unit(c), check(c);
        unit.prepare("INSERT INTO units (record_uid, recorded_at, serial, vendor, model, code, rated_power,"
                     " operator, stand, program_version, verdict, data)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        check.prepare("INSERT INTO checks (unit_id, seq, test, name, limit_text, measured, result)"
                      " VALUES (?, ?, 'KHX', '+12V1 regulation', '11.40 .. 12.60 V', '12.02 V', 'PASS')");
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        const QByteArray blob(1000, 'x');
        const char *verdicts[] = {"PASS", "PASS", "PASS", "PASS", "PASS", "PASS", "FAIL", "INCOMPLETE"};
        for (int i = 0; i < 100000; ++i) {
            unit.bindValue(0, QStringLiteral("uid-%1").arg(i));
            // Steps of 315 s spread the units over the year: the last, i = 99999, falls on 31
            // December at 13:54:45.
            unit.bindValue(1, recordedAtText(start.addSecs(i * 315)));
            // Scatters the serials out of time order without repeating one, since 1000003 is prime
            // and larger than the number of units. i = 1 gives SN0007919, and i = 127 wraps round
            // to SN0005710. The largest product, about 792 million, still fits an int.
            unit.bindValue(2, QStringLiteral("SN%1").arg(i * 7919 % 1000003, 7, 10, QLatin1Char('0')));
            unit.bindValue(3, "Vendor");
            unit.bindValue(4, QStringLiteral("ATX-%1").arg(300 + (i % 12) * 50));
            unit.bindValue(5, "C1");
            unit.bindValue(6, 650);
            unit.bindValue(7, QStringLiteral("Operator %1").arg(i % 17));
            unit.bindValue(8, QStringLiteral("stand%1, /dev/ttyS0").arg(i % 20));
            unit.bindValue(9, "1.0.0.1");
            unit.bindValue(10, verdicts[i % 8]);
            unit.bindValue(11, blob);
            unit.exec();
            for (int k = 0; k < 5; ++k) {
                // Relies on the units table being empty at the start, so that row ids run 1, 2, 3
                // in insertion order.
                check.bindValue(0, i + 1);
                check.bindValue(1, k);
                check.exec();
            }
        }
        c.commit();
        // Run after the rows are in, so the planner's statistics describe the full tables.
        QSqlQuery(c).exec("ANALYZE");
    }
};

// Filled on the first call and shared afterwards. Callers fetch it before their timed loop, so
// filling is not measured, and they must only read from it.
HundredThousand &hundredThousand() {
    static HundredThousand filled;
    return filled;
}

// The empty cursor asks for the start of the list. The rows counter, at most 200, shows whether a
// filter filled its page.
void HistoryFirstPage100k(benchmark::State &state, HistoryFilter filter) {
    ResultsDatabase &db = *hundredThousand().db;
    size_t rows = 0;
    for (auto _ : state)
        rows = db.page(filter, {}, 200).size();
    state.counters["rows"] = static_cast<double>(rows);
}

HistoryFilter textFilter(const char *text, const char *verdict = "") {
    HistoryFilter f;
    f.text = text;
    f.verdict = verdict;
    return f;
}

// At 315 s apart, June holds about 8 200 units, many more than one page.
HistoryFilter monthFilter() {
    HistoryFilter f;
    f.from = QDate(2026, 6, 1);
    f.to = QDate(2026, 6, 30);
    return f;
}

BENCHMARK_CAPTURE(HistoryFirstPage100k, everything, HistoryFilter{})->Unit(benchmark::kMillisecond);
// Lower case on purpose against the stored ATX-650, which every twelfth unit has (i % 12 = 7).
BENCHMARK_CAPTURE(HistoryFirstPage100k, model_text, textFilter("atx-650"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryFirstPage100k, one_serial, textFilter("SN0007919"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryFirstPage100k, no_match, textFilter("no such unit"))->Unit(benchmark::kMillisecond);
// FAIL needs i % 8 = 6 and Operator 3 needs i % 17 = 3, which meet at i = 54, 190, 326 and so on:
// 735 units.
BENCHMARK_CAPTURE(HistoryFirstPage100k, fail_and_operator, textFilter("operator 3", "FAIL"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HistoryFirstPage100k, one_month, monthFilter())->Unit(benchmark::kMillisecond);

// A page deep in the list costs what the first costs (keyset paging).
void HistoryPage400of500(benchmark::State &state) {
    ResultsDatabase &db = *hundredThousand().db;
    HistoryCursor after;
    // Walks past 400 pages, 80 000 of the 100 000 units, before timing starts. No page on the way
    // is empty, so back() is valid.
    for (int i = 0; i < 400; ++i) {
        const QList<HistoryRow> rows = db.page({}, after, 200);
        // The id goes along with the time so that the cursor names one exact row.
        after = {rows.back().recordedAt, rows.back().id};
    }
    // The cursor stays put, so every iteration reads the same page.
    for (auto _ : state)
        benchmark::DoNotOptimize(db.page({}, after, 200));
}
BENCHMARK(HistoryPage400of500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Qt loads its SQL drivers as plugins and needs the application object before a database is
    // opened.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
