#pragma once
#include "core/Channels.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

struct ChannelReading {
    float Voltage = 0;
    float Current = 0;
    uint16_t NoiseLevel = 0;
    uint16_t NoiseFrequency = 0;
};
using ChannelReadings = std::array<ChannelReading, ChannelCount>; // index = channel - 1

// Whole amperes chosen by the operator per channel; 0 at every start, never saved.
using LoadCurrents = std::array<uint8_t, ChannelCount>; // index = channel - 1

} // namespace korvane
