/*
 * Queues outgoing frames and writes them to the descriptor as far as it takes them. send() spoils
 * or drops a frame before it is queued, nextUnit() gathers queued frames into the bytes of one
 * write, and flush() writes that unit and remembers in done_ how far it came. The byte count in
 * pending_ rises in send() and falls in flush(), so a caller can hold back while much is waiting.
 */
#include "LineWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace korvane::sim {
namespace {

constexpr qsizetype BatchBytes = 64 * 1024;
constexpr auto ShapingPause = std::chrono::milliseconds(1);

} // namespace

LineWriter::LineWriter(int fd, const Options &options, Rng &rng) : fd_(fd), options_(options), rng_(rng) {}

QByteArray LineWriter::garbled(QByteArray frame) {
    static constexpr char Noise[] = "x?;#!.-9";
    if (frame.size() < 3) return frame;
    // The framing "!" and "#" survive; anything between may turn into anything, framing included.
    const auto at = std::uniform_int_distribution<qsizetype>(1, frame.size() - 2)(rng_);
    char replacement;
    // Draws again until the character differs, so a garbled frame is truly changed. The upper
    // bound is sizeof minus 2 to leave out the closing NUL: 8 characters, indexes 0 to 7.
    do
        replacement = Noise[std::uniform_int_distribution<size_t>(0, sizeof Noise - 2)(rng_)];
    while (replacement == frame[at]);
    frame[at] = replacement;
    return frame;
}

void LineWriter::send(const QByteArray &frame, bool point) {
    const bool counts = point || !options_.faultsOnPoints;
    // Dropped frames count too. With drop at 5 and faultsUntil at 12, frames 5 and 10 are lost and
    // frame 15 goes out.
    if (counts) ++counted_;
    const bool faulty = counts && (options_.faultsUntil < 0 || counted_ <= options_.faultsUntil);
    const bool drop = faulty && options_.drop > 0 && counted_ % options_.drop == 0;
    const bool garble = faulty && options_.garble > 0 && counted_ % options_.garble == 0;
    const QByteArray text = garble ? garbled(frame) : frame;
    if (options_.verbose)
        std::fprintf(stderr, "-> %s%s\n", text.constData(),
                     drop     ? "  (dropped)"
                     : garble ? "  (garbled)"
                              : "");
    if (drop) return;
    frames_.push_back(text);
    pending_ += text.size();
}

bool LineWriter::nextUnit() {
    if (frames_.empty()) return false;
    unit_.clear();
    done_ = 0;
    // The limit is in frames for join and split but in bytes otherwise, and taken grows in the
    // same measure. In bytes, the last frame added may go past the limit, since frames are not cut
    // here.
    const qsizetype most = options_.join > 0 ? options_.join : options_.split ? 1 : BatchBytes;
    for (qsizetype taken = 0; !frames_.empty() && taken < most; frames_.pop_front()) {
        unit_ += frames_.front();
        taken += options_.join > 0 || options_.split ? 1 : frames_.front().size();
    }
    cut_ = options_.split && unit_.size() > 1
               ? std::uniform_int_distribution<qsizetype>(1, unit_.size() - 1)(rng_)
               : -1;
    return true;
}

void LineWriter::flush() {
    const bool shaping = options_.split || options_.join > 0;
    while (Clock::now() >= readyAt_) {
        if (done_ == unit_.size() && !nextUnit()) return;
        // For a 10-byte unit with the cut at 4, the first round stops at 4 and pauses; then cut_
        // is no longer ahead of done_ and the limit becomes 10.
        const qsizetype limit = cut_ > done_ ? cut_ : unit_.size();
        const ssize_t n = ::write(fd_, unit_.constData() + done_, static_cast<size_t>(limit - done_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return; // the line is full; poll says when it drains
        if (n < 0) {
            // Cannot happen while our own slave descriptor keeps the line up; say so and go on.
            std::perror("korvane-stand-sim: write");
            readyAt_ = Clock::now() + std::chrono::milliseconds(100);
            return;
        }
        done_ += n;
        pending_ -= n;
        if (shaping && done_ == limit) readyAt_ = Clock::now() + ShapingPause;
    }
}

// Rounds up, so 0.3 ms left gives 1; rounding down would give 0 and make the caller spin until the
// pause is over.
int LineWriter::msUntilReady() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(readyAt_ - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

} // namespace korvane::sim
