#pragma once
#include "core/Channels.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

constexpr int PsuTextLength = 30;

// The PSU under test: names the graphs, bounds the load sliders, travels in data files.
struct PsuProperties {
    QString Vendor, Model, Code, SN; // at most 30 characters each
    uint16_t Power = 0;
    std::array<uint16_t, ChannelCount> MaxCurrent{}; // index = channel - 1
    std::array<uint8_t, 6> unused{};                 // carried unchanged through data files

    uint16_t maxCurrent(int channel) const { return MaxCurrent[static_cast<size_t>(channel - 1)]; }
};

std::array<uint16_t, ChannelCount> defaultMaxCurrents(); // 20, 25, 10, 25, 25, 25, 30 x5
PsuProperties defaultPsuProperties();
// The first 30 characters, never ending in half a surrogate pair (it has no UTF-8 form) or in
// blanks (settings.ini trims values, so a cut that ends in one would not read back the same).
QString cutPsuText(const QString &text, int maxLength = PsuTextLength);

} // namespace korvane
