#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <deque>
#include <future>
#include <vector>

namespace korvane {

// The traffic view's lines, kept compact: text in blocks of a few thousand lines, full blocks
// compressed (traffic text shrinks several times over), and the oldest blocks dropped once the
// store holds more than its byte budget. Lines keep their number from the first one appended,
// so a view can tell which lines went.
class TrafficLines {
public:
    static constexpr qint64 DefaultBudget = qint64(120) << 20;
    explicit TrafficLines(qint64 byteBudget = DefaultBudget);
    ~TrafficLines();
    TrafficLines(const TrafficLines &) = delete;
    TrafficLines &operator=(const TrafficLines &) = delete;

    void append(QByteArrayView text, qint64 msecsSinceEpoch);
    void clear();

    qint64 first() const { return first_; }        // number of the oldest line kept
    qint64 end() const { return first_ + count_; } // number after the newest
    qint64 count() const { return count_; }
    qint64 bytes() const { return bytes_; } // held by text and index

    // For numbers in [first(), end()).
    QByteArray text(qint64 number) const;
    qint64 length(qint64 number) const; // of text(number), without unpacking it
    qint64 time(qint64 number) const;

private:
    struct Block {
        QByteArray text;            // the lines one after another, compressed once full
        std::vector<uint32_t> ends; // end of each line in the uncompressed text
        std::vector<qint64> times;
        bool packed = false;
        qint64 size() const;
    };
    const Block &block(qint64 number, qint64 *index) const;
    const QByteArray &plainText(const Block &b) const;
    void seal(Block &b);
    void takePacked();

    // A full block is compressed beside the window's thread, one at a time; it is read plain
    // until its next neighbour fills and the packed text takes its place.
    Block *packing_ = nullptr;
    std::future<QByteArray> packed_;

    qint64 budget_;
    std::deque<Block> blocks_;
    qint64 first_ = 0, count_ = 0, bytes_ = 0;
    // The last block unpacked for reading: a view reads neighbouring lines.
    mutable const Block *cachedBlock_ = nullptr;
    mutable QByteArray cachedText_;
};

} // namespace korvane
