/*
 * Notes the positions of a frame's semicolons once, in the constructor, and cuts fields out of the
 * original bytes on request. It holds views and no copy, so those bytes must outlive the object.
 */
#include "link/StandFrame.h"

#include "core/Numbers.h"

namespace korvane {

StandFrame::StandFrame(QByteArrayView frame) : frame_(frame) {
    for (qsizetype i = 0; i < frame.size() && separators_ <= MaxSeparators; ++i)
        if (frame[i] == ';') positions_[static_cast<size_t>(separators_++)] = i;
    if (frame.isEmpty() || frame[0] != '!') return;
    hasTag_ = true;
    tag_ = separators_ > 0 ? frame.first(positions_[0]) : frame.first(frame.size() - 1);
}

QByteArrayView StandFrame::field(int k) const {
    // "!FAN;900;950;" has separators at 4, 8 and 12: field 1 starts at 5 and is 3 long, and field
    // 3 reads as empty.
    if (k < 1 || k >= separators_) return {};
    const qsizetype begin = positions_[static_cast<size_t>(k - 1)] + 1;
    return frame_.sliced(begin, positions_[static_cast<size_t>(k)] - begin);
}

int32_t StandFrame::integer(int k) const {
    return toInt32(field(k));
}
float StandFrame::real(int k) const {
    return toFloat(field(k));
}

std::optional<int32_t> StandFrame::tryInteger(int k) const {
    return parseInt32(field(k));
}

std::optional<float> StandFrame::tryReal(int k) const {
    if (auto v = parseReal(field(k))) return static_cast<float>(*v);
    return std::nullopt;
}

} // namespace korvane
