#pragma once
#include "LoadModel.h"
#include "Options.h"

#include <QByteArray>
#include <chrono>
#include <deque>

namespace korvane::sim {

using Clock = std::chrono::steady_clock;

// Outgoing frames on their way to the non-blocking master: never drops a byte the line did not
// take (partial writes and EAGAIN are resumed), and applies the write-shaping faults: --split
// cuts frames across writes, --join groups N frames per write, both with a short pause so the
// reader really sees separate chunks; --garble and --drop spoil or lose one frame in N.
class LineWriter {
public:
    LineWriter(int fd, const Options &options, Rng &rng);

    void send(const QByteArray &frame, bool point = false);
    // Writes what the line takes now.
    void flush();

    qsizetype pendingBytes() const { return pending_; }
    bool wantsWritable() const { return pending_ > 0 && Clock::now() >= readyAt_; }
    // Milliseconds until the next write may go, while shaping pauses the line.
    int msUntilReady() const;

private:
    bool nextUnit();
    QByteArray garbled(QByteArray frame);

    int fd_;
    const Options &options_;
    Rng &rng_;
    std::deque<QByteArray> frames_;
    QByteArray unit_; // the bytes of the write in progress
    qsizetype done_ = 0;
    qsizetype cut_ = -1; // --split: pause here within the unit
    qsizetype pending_ = 0;
    long long counted_ = 0;
    Clock::time_point readyAt_{};
};

} // namespace korvane::sim
