// Paint time of each graph kind at the default and a large dot size: the painter body only,
// onto a surface already sized for the graph (the window settling of a real repaint is apart).
#include "graphs/CurveGraphs.h"
#include "graphs/GraphFrame.h"
#include "graphs/GridGraphs.h"
#include "operations/graphs/FitGraphImage.h"
#include "settings/Settings.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace korvane;

namespace {

// The fixed seed gives the same build the same points on every run, so paint times can be
// compared. Adding or reordering a draw changes all the values after it.
std::unique_ptr<TestResultStore> demoStore() {
    auto store = std::make_unique<TestResultStore>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> offset(-0.7f, 0.7f);
    std::uniform_int_distribution<int> noise(0, 399), percent(0, 100), rpm(1, 5999);
    for (int ch = 1; ch <= ChannelCount; ++ch)
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c) {
                // Channels count from 1, rows and columns from 0. The offset puts a 12 V channel
                // between 11.3 and 12.7 V.
                store->khx(ch, r, c) = {nominalVoltage(ch) + offset(rng), 10};
                store->noise(ch, r, c) = static_cast<uint16_t>(noise(rng));
            }
    for (size_t i = 0; i < SeriesPoints; ++i) {
        store->PfcResults[i] = {static_cast<uint8_t>(percent(rng)), static_cast<uint8_t>(percent(rng))};
        store->FanTempResults[i] = {static_cast<float>(percent(rng)), static_cast<uint16_t>(rpm(rng)),
                                    static_cast<uint16_t>(rpm(rng))};
        // Half the offset, so these voltages stay within 4.65 to 5.35.
        store->StbResults[i] = {5.0f + offset(rng) / 2, 5};
    }
    return store;
}

// Built on the first call and then shared by all the graphs; it is handed out const so that one
// benchmark cannot change what the next one paints.
const TestResultStore &store() {
    static const auto s = demoStore();
    return *s;
}

// Takes the dot size from the first argument and the shape from the second, so each benchmark
// using it must be registered with both. Only the paint call is repeated under the clock.
template <typename Paint> void paintGraph(benchmark::State &state, GraphKind kind, Paint paint) {
    const int dot = static_cast<int>(state.range(0));
    GraphPaint p(store(), defaultPsuProperties());
    p.dotShape = static_cast<uint8_t>(state.range(1));
    p.dotWidth = p.dotHeight = static_cast<uint8_t>(dot);
    p.colours = defaultGraphColours();
    p.lowPowerText = "300";
    p.highPowerText = "600";
    p.totalPowerText = "500";
    p.stbPowerText = "25";
    p.rails = 2;
    GraphState graphs;
    // Sized once, from the frame for this dot size, and painted over on each pass. kind must
    // therefore match the graph that paint draws, and graphs must stay in scope as long as image
    // is used.
    QImage &image = GraphSurface(graphs, 1, {}, graphFrame(kind, dot, dot).extent());
    for (auto _ : state) {
        paint(image, p);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Two sizes by three shapes make six runs for each graph registered with this.
void ArgsOf(benchmark::internal::Benchmark *b) {
    for (int dot : {5, 9})
        for (int shape : {0, 1, 2})
            b->Args({dot, shape});
    b->ArgNames({"dot", "shape"})->Unit(benchmark::kMillisecond);
}
// Shape stays at 0 here, leaving two runs a graph. It is still passed because paintGraph reads
// range(1).
void CurveArgs(benchmark::internal::Benchmark *b) {
    b->Args({5, 0})->Args({9, 0})->ArgNames({"dot", "shape"})->Unit(benchmark::kMillisecond);
}

void Khx(benchmark::State &s) {
    paintGraph(s, GraphKind::Khx, [](QImage &i, const GraphPaint &p) { PaintKhxGraph(i, p, 4); });
}
void KhxSummary(benchmark::State &s) {
    paintGraph(s, GraphKind::Khx, [](QImage &i, const GraphPaint &p) { PaintKhxSummaryGraph(i, p); });
}
void Noise(benchmark::State &s) {
    paintGraph(s, GraphKind::Noise, [](QImage &i, const GraphPaint &p) { PaintNoiseGraph(i, p, 17); });
}
void Pfc(benchmark::State &s) {
    paintGraph(s, GraphKind::Pfc, [](QImage &i, const GraphPaint &p) { PaintPfcGraph(i, p); });
}
void FanTemp(benchmark::State &s) {
    paintGraph(s, GraphKind::Fan, [](QImage &i, const GraphPaint &p) { PaintFanTempGraph(i, p); });
}
void Stb(benchmark::State &s) {
    paintGraph(s, GraphKind::Stb, [](QImage &i, const GraphPaint &p) { PaintStbGraph(i, p); });
}

BENCHMARK(Khx)->Apply(ArgsOf);
BENCHMARK(KhxSummary)->Apply(ArgsOf);
BENCHMARK(Noise)->Apply(ArgsOf);
BENCHMARK(Pfc)->Apply(CurveArgs);
BENCHMARK(FanTemp)->Apply(CurveArgs);
BENCHMARK(Stb)->Apply(CurveArgs);

} // namespace

int main(int argc, char **argv) {
    // Text needs a GUI application; offscreen so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs after QApplication has taken its own options out of argv, and takes out the benchmark
    // ones in turn.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
