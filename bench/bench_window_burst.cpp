// What the real window adds to a burst of point frames: one traffic line and one request to
// process events per frame, as the reply handling does, with the window shown offscreen.
#include "app/MainWindowShell.h"
#include "app/WidgetControls.h"

#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

constexpr int BurstFrames = 12000;

void runBurst(benchmark::State &state, int page) {
    MainWindowShell window;
    window.findChild<QTabWidget *>("PC")->setCurrentIndex(page);
    window.show();
    QApplication::processEvents();
    WidgetControls controls(window);
    const QString line = QStringLiteral("Executed: !G;%1;12.100;10.0;12.100;10.0;12.100;10.0;#");
    for (auto _ : state) {
        for (int i = 0; i < BurstFrames; ++i) {
            controls.appendDebugLine(line.arg(i));
            controls.processEvents();
        }
        controls.setText("DebugMemo", QString());
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(BurstFrames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PointBurstTestingPage(benchmark::State &state) {
    runBurst(state, 0);
}
void BM_PointBurstDebugPage(benchmark::State &state) {
    runBurst(state, 5);
}

BENCHMARK(BM_PointBurstTestingPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PointBurstDebugPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
