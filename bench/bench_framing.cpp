// Frame assembly alone over a recorded mix of status and point frames, in frames per second.
#include "link/FrameAssembler.h"

#include <QList>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

QByteArray statusBurst() {
    QByteArray burst;
    for (int w = 0; w <= 12; ++w)
        burst += "!VC;" + QByteArray::number(w) + ";12.041;8.25;35;65;#";
    burst += "!FAN;1200;1300;#!MT;41.5;38.0;36.2;30.1;#!MVC;230.1;0.9;50;207;#!ERR;0;#";
    return burst;
}

QByteArray pointFrame(int n) {
    QByteArray f = "!G;" + QByteArray::number(n);
    for (int c = 0; c < 11; ++c)
        f += ";12.0412;8.250";
    return f + ";#";
}

void FrameAssembly(benchmark::State &state) {
    // A recorded-like stream: one poll burst per 20 point frames, cut into 4 KiB reads.
    QByteArray stream;
    int frames = 0;
    for (int n = 0; n < 2000; ++n) {
        if (n % 20 == 0) {
            stream += statusBurst();
            frames += 17;
        }
        stream += pointFrame(n);
        ++frames;
    }
    QList<QByteArray> chunks;
    for (qsizetype i = 0; i < stream.size(); i += 4096)
        chunks << stream.mid(i, 4096);

    QByteArray pending;
    FrameAssembler assembler(pending);
    int64_t seen = 0;
    for (auto _ : state) {
        for (const QByteArray &chunk : chunks)
            assembler.feed(chunk, [&](QByteArrayView f) { seen += f.size() > 0; });
    }
    benchmark::DoNotOptimize(seen);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FrameAssembly);

} // namespace

BENCHMARK_MAIN();
