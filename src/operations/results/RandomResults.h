#pragma once
#include "program/Program.h"
#include "results/TestResultStore.h"

#include <cstdint>
#include <random>

namespace korvane {

// Uniform whole numbers for the demonstration data.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int below(int m) = 0; // 0 .. m-1
};

class MersenneRandom : public RandomSource {
public:
    explicit MersenneRandom(uint32_t seed) : engine_(seed) {}
    int below(int m) override { return std::uniform_int_distribution<int>(0, m - 1)(engine_); }

private:
    std::mt19937 engine_;
};

// Overwrites all five arrays with demonstration data, drawing in a fixed order.
void FillRandomResults(TestResultStore &store, RandomSource &random);

// bRandomGraph: demonstration data, then the graph of the visible sheet.
void RandomGraphsClicked(Program &program);

} // namespace korvane
