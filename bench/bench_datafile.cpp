/*
 * Times saving, loading and serialising one data file. Each benchmark builds its own FullDataFile,
 * which fills a result store from a fixed seed and writes it once into a temporary directory, so
 * that a load finds a file to read. That set-up runs before the loop over state and stays out of
 * the measured time.
 */
#include "operations/results/DataFile.h"
#include "operations/results/RandomResults.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace korvane;

namespace {

struct FullDataFile {
    // dir stays ahead of path: members are initialised in this order, and path is built from dir.
    QTemporaryDir dir;
    QString path = dir.filePath("bench.dat");
    std::unique_ptr<TestResultStore> store = std::make_unique<TestResultStore>();
    PsuProperties psu = defaultPsuProperties();

    FullDataFile() {
        MersenneRandom random(1);
        FillRandomResults(*store, random);
        psu.Vendor = "Vendor";
        psu.Model = "Model";
        writeDataFile(path, *store, psu);
    }
};

void SaveDataFileFull(benchmark::State &state) {
    FullDataFile f;
    for (auto _ : state)
        if (!writeDataFile(f.path, *f.store, f.psu)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * DataFileSize);
}
BENCHMARK(SaveDataFileFull)->Unit(benchmark::kMillisecond);

void LoadDataFileFull(benchmark::State &state) {
    FullDataFile f;
    for (auto _ : state)
        if (!readDataFile(f.path, *f.store, f.psu)) state.SkipWithError("load failed");
    state.SetBytesProcessed(state.iterations() * DataFileSize);
}
BENCHMARK(LoadDataFileFull)->Unit(benchmark::kMillisecond);

void SerialiseOnly(benchmark::State &state) {
    FullDataFile f;
    for (auto _ : state)
        benchmark::DoNotOptimize(serialiseDataFile(*f.store, f.psu));
}
BENCHMARK(SerialiseOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
