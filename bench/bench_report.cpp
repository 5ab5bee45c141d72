#include "operations/results/RandomResults.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "unit/UnitChecks.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace korvane;

namespace {

// A unit whose four runs each reported every point: the store full of demonstration data.
struct FullUnit {
    QTemporaryDir dir;
    UnitRuns runs;
    Settings settings = defaultSettings();
    PsuProperties psu = defaultPsuProperties();

    FullUnit() {
        psu.Vendor = "Vendor";
        psu.Model = "Model";
        psu.SN = "BENCH-1";
        psu.Power = 1400;
        const TestParameters p = parametersOf(settings.autoTest);
        runs.mainsSeen("230");
        for (TestKind test : AllTests) {
            runs.startSent(test, p, 0);
            runs.testStarted(test, 0, p);
            for (int n = 0; n < storePoints(test); ++n)
                runs.pointArrived(test, n, 1, p);
            runs.testEnded(test, RunState::Ended, 2);
        }
        MersenneRandom random(1);
        FillRandomResults(runs.values(), random);
    }
    UnitReport report() const { return ComputeUnitReport({runs, settings, psu.Power}); }
};

void VerdictOverAFullStore(benchmark::State &state) {
    FullUnit unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.report());
}
BENCHMARK(VerdictOverAFullStore)->Unit(benchmark::kMillisecond);

ReportDocument documentOf(const FullUnit &unit) {
    return {unit.psu,      "Operator",
            "Stand",       QDateTime::currentDateTime(),
            unit.report(), reportGraphs(unit.runs.values(), unit.runs, unit.settings, unit.psu)};
}

// The unit judged, its graphs taken and the whole PDF written, as "Save Report..." does.
void PdfOfAFullUnit(benchmark::State &state) {
    FullUnit unit;
    const QString path = unit.dir.filePath("report.pdf");
    for (auto _ : state)
        writeReportPdf(path, documentOf(unit));
    state.counters["graphs"] = double(documentOf(unit).graphs.size());
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(PdfOfAFullUnit)->Unit(benchmark::kMillisecond);

// Writing alone, the part that grows with the graphs' resolution: a full unit's report should be
// written in under 1 s and stay under 2 MB (counter "bytes").
// The argument is the dot shape: squares (the default), circles, diamonds.
void PdfWriteOfAFullUnit(benchmark::State &state) {
    FullUnit unit;
    unit.settings.DotShape = static_cast<uint8_t>(state.range(0));
    const QString path = unit.dir.filePath("report.pdf");
    const ReportDocument doc = documentOf(unit);
    for (auto _ : state)
        writeReportPdf(path, doc);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(PdfWriteOfAFullUnit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void CsvOfAFullUnit(benchmark::State &state) {
    FullUnit unit;
    const QString path = unit.dir.filePath("unit.csv");
    for (auto _ : state)
        writeFilesWhole(csvFiles(path, unit.report(), unit.runs, unit.runs.values()));
}
BENCHMARK(CsvOfAFullUnit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Text needs a GUI application; offscreen so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
