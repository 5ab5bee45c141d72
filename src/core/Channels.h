#pragma once
#include <array>

namespace korvane {

// Channels are numbered 1..11 everywhere in the program; the stand numbers them 0..10.
constexpr int ChannelCount = 11;
constexpr int FirstHighVoltageChannel = 4;

struct ChannelInfo {
    const char *rail; // "+3.3V", ..., "+12V8"
    float nominal;    // volts, held as a 32-bit float
};

const ChannelInfo &channelInfo(int channel); // channel 1..11
inline float nominalVoltage(int channel) {
    return channelInfo(channel).nominal;
}
inline const char *railName(int channel) {
    return channelInfo(channel).rail;
}
constexpr bool isValidChannel(int channel) {
    return channel >= 1 && channel <= ChannelCount;
}
constexpr bool isHighVoltageChannel(int channel) {
    return channel >= FirstHighVoltageChannel && channel <= ChannelCount;
}

} // namespace korvane
