// Frames per second through ReceiveText and ReplyDispatcher, with the real main window bound
// (offscreen) and without a window: a live status burst and a cross-load point stream.
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"
#include "operations/receive/ReceiveText.h"
#include "platform/Prompts.h"
#include "program/MemoryControls.h"
#include "program/Program.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

// Every prompt returns at once, so a frame that raises one cannot stop the timed loop waiting for
// a user. A question is answered no, and a file choice comes back as cancelled.
class SilentPrompts : public Prompts {
public:
    void information(const QString &) override {}
    void error(const QString &, const QString &) override {}
    void failure(const QString &) override {}
    bool question(const QString &, const QString &) override { return false; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFileName(const QString &, const QString &, QString *) override { return {}; }
};

// A single chunk holds 13 whole frames, w = 0 to 12. The frame count given to the runners must
// match it.
QList<QByteArray> statusChunks() {
    QByteArray burst;
    for (int w = 0; w <= 12; ++w)
        burst += "!VC;" + QByteArray::number(w) + ";12.041;8.25;35;65;#";
    return {burst};
}

QList<QByteArray> pointChunks() {
    QByteArray stream;
    for (int n = 0; n < 12000; ++n) {
        stream += "!G;" + QByteArray::number(n);
        for (int c = 0; c < 11; ++c)
            stream += ";12.0412;8.250";
        stream += ";#";
    }
    // Cut without regard to frame ends: the first 4096 bytes hold frames 0 to 24 and 81 bytes of
    // frame 25. Chunks must therefore be fed in order, and because the stream ends on a whole
    // frame, each pass starts clean.
    QList<QByteArray> chunks;
    for (qsizetype i = 0; i < stream.size(); i += 4096)
        chunks << stream.mid(i, 4096);
    return chunks;
}

// The program is built once, outside the timing, so later iterations run on the state that earlier
// ones left. frames is the number of frames in one pass over chunks.
void run(benchmark::State &bench, const QList<QByteArray> &chunks, int frames) {
    auto state = std::make_unique<ProgramState>();
    MemoryControls controls;
    QtSerialPort port;
    SilentPrompts prompts;
    Program program{*state, controls, port, prompts};
    for (auto _ : bench)
        for (const QByteArray &chunk : chunks)
            ReceiveText(program, chunk);
    // The library multiplies by the iterations and divides by the time: 13 frames over 1000
    // iterations in 0.1 s give 130 000 frames/s.
    bench.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

void runWithWindow(benchmark::State &bench, const QList<QByteArray> &chunks, int frames, int page) {
    QTemporaryDir folder;
    auto state = std::make_unique<ProgramState>();
    // Set before ProgramRoot is built, pointing into the temporary folder. folder is declared
    // first, so it is removed only after the window is gone.
    state->basePath = folder.path() + QLatin1Char('/');
    SilentPrompts prompts;
    ProgramRoot main(*state, &prompts);
    main.window().show();
    child<QTabWidget>(main.window(), names::PC)->setCurrentIndex(page);
    // Handles the events left by showing the window and changing the page before timing starts.
    QCoreApplication::processEvents();
    for (auto _ : bench)
        for (const QByteArray &chunk : chunks)
            ReceiveText(main.program(), chunk);
    bench.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

void StatusBurstWithoutWindow(benchmark::State &bench) {
    run(bench, statusChunks(), 13);
}
void PointStreamWithoutWindow(benchmark::State &bench) {
    run(bench, pointChunks(), 12000);
}
void StatusBurstWithWindow(benchmark::State &bench) {
    runWithWindow(bench, statusChunks(), 13, 0);
}
void PointStreamWithWindow(benchmark::State &bench) {
    runWithWindow(bench, pointChunks(), 12000, 0);
}
void PointStreamWithWindowOnDebugPage(benchmark::State &bench) {
    runWithWindow(bench, pointChunks(), 12000, 5);
}
// Rates are taken from wall-clock time instead of the main thread's CPU time.
BENCHMARK(StatusBurstWithoutWindow)->UseRealTime();
BENCHMARK(PointStreamWithoutWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StatusBurstWithWindow)->UseRealTime();
BENCHMARK(PointStreamWithWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PointStreamWithWindowOnDebugPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
