#pragma once
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <optional>

namespace korvane {

// Reads one received frame: the tag runs from "!" to the first ";" (or to the last character
// but one when there is none); field k is the text between the k-th ";" and the next one, and
// reads as empty when that closing ";" is missing.
class StandFrame {
public:
    static constexpr int MaxSeparators = 32; // the longest reply ("!G") has 24

    explicit StandFrame(QByteArrayView frame);

    bool hasTag() const { return hasTag_; }
    QByteArrayView tag() const { return tag_; }
    QByteArrayView field(int k) const;
    bool isClosed(int k) const { return k < separators_; } // field k is followed by ";"

    // Unguarded conversions throw ConversionError with the standard texts.
    int32_t integer(int k) const;
    float real(int k) const;
    // Guarded conversions: empty when the field does not convert.
    std::optional<int32_t> tryInteger(int k) const;
    std::optional<float> tryReal(int k) const;

private:
    QByteArrayView frame_;
    QByteArrayView tag_;
    bool hasTag_ = false;
    int separators_ = 0;
    std::array<qsizetype, MaxSeparators + 1> positions_{};
};

} // namespace korvane
