// The Debug page's traffic view: a million traffic lines appended in the batches the window
// hands it, with the view shown and following the end, then scrolled to the end; and the line
// store alone.
#include "app/widgets/TrafficView.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

constexpr int Lines = 1000000;
constexpr int Batch = 600; // about what arrives between two flushes in a point stream

QStringList batch(int first) {
    QStringList lines;
    for (int n = first; n < first + Batch; ++n)
        lines << (n % 2 ? QStringLiteral("Executed: !G;%1;12.0412;8.250;12.0412;8.250;12.0412;8.250;12.0412;"
                                         "8.250;12.0412;8.250;12.0412;8.250;#")
                              .arg(n % 12000)
                        : QStringLiteral("Received: !G;%1;12.0412;8.250;12.0412;8.250;#").arg(n % 12000));
    return lines;
}

void AppendMillionLinesAndScrollToEnd(benchmark::State &bench) {
    for (auto _ : bench) {
        TrafficView view;
        view.resize(900, 500);
        view.show();
        for (int n = 0; n < Lines; n += Batch) {
            view.lines().appendLines(batch(n), 0);
            if (n % (Batch * 50) == 0) QCoreApplication::processEvents(); // a frame now and then
        }
        QCoreApplication::processEvents();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.repaint();
        benchmark::DoNotOptimize(view.verticalScrollBar()->value());
        bench.counters["rows"] = view.lines().rowCount();
        bench.counters["MB kept"] = double(view.lines().store().bytes()) / (1 << 20);
    }
    bench.counters["lines/s"] = benchmark::Counter(Lines, benchmark::Counter::kIsIterationInvariantRate);
}

void StoreAppendMillionLines(benchmark::State &bench) {
    QList<QByteArray> lines;
    for (const QString &line : batch(0))
        lines << line.toLatin1();
    for (auto _ : bench) {
        TrafficLines store;
        for (int n = 0; n < Lines; ++n)
            store.append(lines[n % Batch], n);
        benchmark::DoNotOptimize(store.bytes());
    }
    bench.counters["lines/s"] = benchmark::Counter(Lines, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(AppendMillionLinesAndScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(StoreAppendMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
