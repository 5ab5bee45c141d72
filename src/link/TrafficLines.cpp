/*
 * Adds lines to the newest block, has each full block compressed by a background task, and drops
 * the oldest blocks once the byte budget is exceeded. Reads find a block from the line number and
 * unpack it through a cache of one block. packing_ and cachedBlock_ point into the deque, so both
 * must let go of a block before it is removed.
 */
#include "link/TrafficLines.h"

namespace korvane {

namespace {
constexpr qint64 LinesPerBlock = 4096;
} // namespace

TrafficLines::TrafficLines(qint64 byteBudget) : budget_(byteBudget) {}

TrafficLines::~TrafficLines() {
    if (packing_) packed_.wait();
}

qint64 TrafficLines::Block::size() const {
    return text.size() + qint64(ends.size()) * qint64(sizeof(uint32_t) + sizeof(qint64));
}

void TrafficLines::append(QByteArrayView text, qint64 msecsSinceEpoch) {
    if (blocks_.empty() || qint64(blocks_.back().ends.size()) == LinesPerBlock) {
        if (!blocks_.empty()) seal(blocks_.back());
        blocks_.emplace_back();
        blocks_.back().ends.reserve(LinesPerBlock);
        blocks_.back().times.reserve(LinesPerBlock);
    }
    Block &b = blocks_.back();
    b.text.append(text.data(), text.size());
    b.ends.push_back(uint32_t(b.text.size()));
    b.times.push_back(msecsSinceEpoch);
    ++count_;
    bytes_ += text.size() + qint64(sizeof(uint32_t) + sizeof(qint64));
    // The newest block stays whatever its size, so it alone may exceed the budget.
    while (bytes_ > budget_ && blocks_.size() > 1) {
        const Block &old = blocks_.front();
        // Collecting the packed text first also brings bytes_ in step with old.size(), which is
        // subtracted below.
        if (packing_ == &old) takePacked();
        if (cachedBlock_ == &old) cachedBlock_ = nullptr;
        first_ += qint64(old.ends.size());
        count_ -= qint64(old.ends.size());
        bytes_ -= old.size();
        blocks_.pop_front();
    }
}

void TrafficLines::seal(Block &b) {
    // Waiting for the block before keeps the memory bounded when the text comes faster than
    // it packs; by now it is done.
    takePacked();
    packing_ = &b;
    // The task holds its own QByteArray, so the block can still be read while it is being
    // compressed.
    packed_ = std::async(std::launch::async, [text = b.text] {
        QByteArray packed = qCompress(text, 1); // fast: a burst fills a block in a few milliseconds
        packed.squeeze();
        return packed;
    });
}

void TrafficLines::takePacked() {
    if (!packing_) return;
    Block &b = *std::exchange(packing_, nullptr);
    const qint64 before = b.size();
    b.text = packed_.get();
    b.packed = true;
    bytes_ += b.size() - before;
}

void TrafficLines::clear() {
    if (packing_) packed_.wait();
    packing_ = nullptr;
    first_ += count_;
    count_ = 0;
    bytes_ = 0;
    blocks_.clear();
    cachedBlock_ = nullptr;
}

const TrafficLines::Block &TrafficLines::block(qint64 number, qint64 *index) const {
    // Every block but the newest is full, and only whole blocks are dropped.
    const qint64 offset = number - first_;
    *index = offset % LinesPerBlock;
    return blocks_[size_t(offset / LinesPerBlock)];
}

const QByteArray &TrafficLines::plainText(const Block &b) const {
    if (!b.packed) return b.text;
    if (cachedBlock_ != &b) {
        cachedText_ = qUncompress(b.text);
        cachedBlock_ = &b;
    }
    return cachedText_;
}

QByteArray TrafficLines::text(qint64 number) const {
    qint64 i;
    const Block &b = block(number, &i);
    const uint32_t start = i == 0 ? 0 : b.ends[size_t(i - 1)];
    return plainText(b).mid(start, b.ends[size_t(i)] - start);
}

qint64 TrafficLines::length(qint64 number) const {
    qint64 i;
    const Block &b = block(number, &i);
    return b.ends[size_t(i)] - (i == 0 ? 0 : b.ends[size_t(i - 1)]);
}

qint64 TrafficLines::time(qint64 number) const {
    qint64 i;
    const Block &b = block(number, &i);
    return b.times[size_t(i)];
}

} // namespace korvane
