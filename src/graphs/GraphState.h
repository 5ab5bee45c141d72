#pragma once
#include "core/GraphImageCount.h"

#include <QImage>
#include <QSize>
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

struct GraphExtent {
    int Right = 0;  // x of the last horizontal tick
    int Bottom = 0; // y of the horizontal axis
};

// What the painters leave behind for the read-outs, and the drawing surfaces themselves.
struct GraphState {
    std::array<bool, GraphImageCount + 1> painted{}; // index = image number 1..26
    GraphExtent KhxExtent, NoiseExtent, PfcExtent, FanExtent, StbExtent;
    std::array<QImage, GraphImageCount + 1> images; // null until first drawn on
    // Read-out messages already shown since the image was last painted, one bit per message:
    // a mouse move must not open a box per pixel.
    std::array<uint8_t, GraphImageCount + 1> readoutMessages{};
    QSize baseSize{918, 644}; // page control size while "Testing" was shown

    bool isPainted(int image) const {
        return image >= 1 && image <= GraphImageCount && painted[static_cast<size_t>(image)];
    }
};

} // namespace korvane
