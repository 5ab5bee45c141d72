#include "operations/results/RandomResults.h"

#include "operations/graphs/RepaintGraphs.h"

#include <QDateTime>

namespace korvane {

namespace {

// a .. b-1
int range(RandomSource &random, int a, int b) {
    return a + random.below(b - a);
}

// Three drawn digits read as the fraction "0.ddd" (scale 1000) or "0.0ddd" (scale 10000), added to the
// nominal voltage. Dividing exact integers rounds just as reading that decimal text would.
float nominalPlusDigits(float nominal, double scale, int digits) {
    return static_cast<float>(digits / scale + nominal);
}

} // namespace

void FillRandomResults(TestResultStore &store, RandomSource &random) {
    for (int ch = 1; ch <= ChannelCount; ++ch) {
        const float nominal = nominalVoltage(ch);
        const double scale = nominal > 5.0f ? 1000.0 : 10000.0;
        for (auto &row : store.KhxResults[static_cast<size_t>(ch - 1)])
            for (KhxPoint &p : row) {
                const int d = range(random, 100, 999);
                const int c = range(random, 0, 31);
                p.Voltage = nominalPlusDigits(nominal, scale, d);
                p.Current = static_cast<float>(c);
            }
    }
    for (auto &channel : store.NoiseResults)
        for (auto &row : channel)
            for (uint16_t &level : row)
                level = static_cast<uint16_t>(range(random, 0, 400));
    for (PfcPoint &p : store.PfcResults) {
        p.Efficiency = static_cast<uint8_t>(random.below(101));
        p.PowerFactor = static_cast<uint8_t>(random.below(101));
    }
    for (FanTempPoint &p : store.FanTempResults) {
        p.Temperature = static_cast<float>(range(random, 0, 101));
        p.Fan1Rpm = static_cast<uint16_t>(range(random, 1, 6000));
        p.Fan2Rpm = static_cast<uint16_t>(range(random, 1, 6000));
    }
    for (StbPoint &p : store.StbResults) {
        p.Current = static_cast<float>(random.below(20));
        const int d = range(random, 100, 999);
        range(random, 0, 31); // drawn and unused, so the sequence of draws stays as it always was
        p.Voltage = nominalPlusDigits(5.0f, 10000.0, d);
    }
}

void RandomGraphsClicked(Program &program) {
    MersenneRandom random(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    FillRandomResults(program.state.store, random);
    RepaintGraphs(program, false);
}

} // namespace korvane
