#pragma once
#include "Frames.h"
#include "LineWriter.h"
#include "LiveStand.h"
#include "Options.h"
#include "PtyLink.h"
#include "TestRunners.h"

#include <optional>

namespace korvane::sim {

// The stand's controller: answers commands, streams a running test between the answers, and
// plays the receive-side faults (--silent-after, --vanish-after).
class Simulator {
public:
    // wakeFd becomes readable when the simulator is asked to stop.
    Simulator(const Options &options, PtyLink &link, int wakeFd);
    int run();

private:
    void receive();
    void handle(const QByteArray &frame);
    bool answer(const Command &command);
    void feedTest();
    int pollTimeout() const;
    void trace(const char *direction, QByteArrayView text, const char *note) const;

    const Options &options_;
    PtyLink &link_;
    int wakeFd_;
    Rng rng_;
    LiveStand stand_{rng_};
    LineWriter writer_;
    FrameReader reader_;
    std::optional<TestScript> test_;
    size_t testAt_ = 0;
    Clock::time_point nextPointAt_{};
    long long framesReceived_ = 0;
    long long pointsSent_ = 0;
    bool silent_ = false;
    bool vanishing_ = false;
};

} // namespace korvane::sim
