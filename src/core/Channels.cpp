/*
 * Looks up a channel's rail name and nominal voltage in a constant table whose row order is the
 * channel numbering.
 */
#include "core/Channels.h"

#include <cassert>
#include <cstddef>

namespace korvane {

namespace {
const std::array<ChannelInfo, ChannelCount> table{{
    {"+3.3V", 3.3f},
    {"+5V", 5.0f},
    {"+5Vstb", 5.0f},
    {"+12V1", 12.0f},
    {"+12V2", 12.0f},
    {"+12V3", 12.0f},
    {"+12V4", 12.0f},
    {"+12V5", 12.0f},
    {"+12V6", 12.0f},
    {"+12V7", 12.0f},
    {"+12V8", 12.0f},
}};
}

const ChannelInfo &channelInfo(int channel) {
    // The caller must pass 1 to 11; channel 4 reads row 3, "+12V1".
    assert(isValidChannel(channel));
    return table[static_cast<size_t>(channel - 1)];
}

} // namespace korvane
