/*
 * Holds the readings of the tests in fixed-size arrays that are written and read in place. The
 * cross-load and noise results form grids of channel, row and column; the other three are plain
 * series indexed by point. Callers of the accessors count channels from 1 and the accessors
 * subtract one, while code walking the arrays directly, such as the data file transfer, starts at
 * 0.
 */
#pragma once
#include "core/Channels.h"
#include "core/TestKind.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

struct KhxPoint {
    float Voltage = 0;
    float Current = 0;
};
struct PfcPoint {
    uint8_t PowerFactor = 0; // hundredths
    uint8_t Efficiency = 0;  // percent
};
struct FanTempPoint {
    float Temperature = 0;
    uint16_t Fan1Rpm = 0;
    uint16_t Fan2Rpm = 0;
};
struct StbPoint {
    float Voltage = 0;
    float Current = 0;
};

template <typename T> using Grid = std::array<std::array<std::array<T, GridColumns>, GridRows>, ChannelCount>;

// Every point the four tests reported; fixed size, nothing allocated while the program runs.
struct TestResultStore {
    Grid<KhxPoint> KhxResults{};   // [channel - 1][row][column]
    Grid<uint16_t> NoiseResults{}; // [channel - 1][row][column], mV
    std::array<PfcPoint, SeriesPoints> PfcResults{};
    std::array<FanTempPoint, SeriesPoints> FanTempResults{};
    std::array<StbPoint, SeriesPoints> StbResults{};

    // Channel runs from 1 to ChannelCount, row and column from 0; std::array's [] need not check
    // the range, so the caller must keep within it.
    KhxPoint &khx(int channel, int row, int column) {
        return KhxResults[static_cast<size_t>(channel - 1)][static_cast<size_t>(row)]
                         [static_cast<size_t>(column)];
    }
    const KhxPoint &khx(int channel, int row, int column) const {
        return KhxResults[static_cast<size_t>(channel - 1)][static_cast<size_t>(row)]
                         [static_cast<size_t>(column)];
    }
    uint16_t &noise(int channel, int row, int column) {
        return NoiseResults[static_cast<size_t>(channel - 1)][static_cast<size_t>(row)]
                           [static_cast<size_t>(column)];
    }
    // Returns the value itself; the non-const overload gives a reference for storing a reading.
    uint16_t noise(int channel, int row, int column) const {
        return NoiseResults[static_cast<size_t>(channel - 1)][static_cast<size_t>(row)]
                           [static_cast<size_t>(column)];
    }
};

void ClearResults(TestResultStore &store);

} // namespace korvane
