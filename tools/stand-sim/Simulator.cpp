/*
 * Plays the stand in a single thread around poll(). Bytes from the line are cut into frames by
 * reader_, handle() passes them to answer(), and the answers go into writer_'s queue. A test start
 * leaves a list of frames in test_, which feedTest() moves to the same queue bit by bit, so status
 * answers can slip in between. run() repeats feeding, flushing and waiting until the wake
 * descriptor becomes readable, the stand has vanished or poll() fails.
 */
#include "Simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace korvane::sim {
namespace {

// At line speed test points are made only while less than this waits, so a poll's answer
// goes out between points instead of behind a whole test.
constexpr qsizetype TestBacklogBytes = 16 * 1024;
constexpr auto VanishGrace = std::chrono::seconds(2);
// Bytes still between master and slave buffers after the last write; lets them land.
constexpr auto VanishSettle = std::chrono::milliseconds(20);

// reader_ asks for these tags when it looks for a real frame behind noise, so a command added to
// answer() belongs here too.
const char *const CommandTags[] = {"!!!",  "!GV",  "!PN",  "!PF",   "!SC", "!STR",
                                   "!SLC", "!ATS", "!NTS", "!FAMC", "!STS"};

bool IsCommandTag(QByteArrayView tag) {
    return std::any_of(std::begin(CommandTags), std::end(CommandTags),
                       [&](const char *t) { return tag == t; });
}

// The writer's faults and StartTest() draw from this one generator, so an extra draw in one shifts
// the numbers the other gets, even with a fixed seed.
Rng MakeRng(const Options &options) {
    if (options.seeded) return Rng(options.seed);
    std::random_device device;
    return Rng(device());
}

} // namespace

Simulator::Simulator(const Options &options, PtyLink &link, int wakeFd)
    : options_(options), link_(link), wakeFd_(wakeFd), rng_(MakeRng(options)),
      writer_(link.fd(), options, rng_), reader_(IsCommandTag) {
    stand_.ratings.sagRail = options.sagRail;
    stand_.ratings.tripAboveWatts = options.tripAboveWatts;
    stand_.ratings.residualMv = options.residualMv;
    stand_.mainsVolts = options.mainsVolts;
}

void Simulator::trace(const char *direction, QByteArrayView text, const char *note) const {
    if (options_.verbose)
        std::fprintf(stderr, "%s %.*s%s%s\n", direction, int(text.size()), text.data(), *note ? "  " : "",
                     note);
}

// Returns false for an unknown tag, missing or refused fields, or a second test; handle() merely
// traces that, and the program gets no reply. The setting commands send nothing back on success
// either.
bool Simulator::answer(const Command &c) {
    const QByteArrayView tag = c.tag;
    if (tag == "!!!")
        writer_.send(MakeFrame("!REP", {options_.greeting}));
    else if (tag == "!GV")
        for (const QByteArray &frame : stand_.statusBurst())
            writer_.send(frame);
    else if (tag == "!PN")
        writer_.send(MakeFrame("!TN", {Whole(stand_.switchOn(options_.pwrOkMs))}));
    else if (tag == "!PF")
        writer_.send(MakeFrame("!TF", {Whole(stand_.switchOff())}));
    else if (tag == "!SC") {
        const auto wire = c.integer(1), amps = c.integer(2);
        // The channel is used as an array index in setLoad() without a further check, so it must
        // be within 0 to 10 here.
        if (!wire || !amps || *wire < 0 || *wire >= RailCount || *amps < 0 || *amps > 255) return false;
        stand_.setLoad(*wire, *amps);
    } else if (tag == "!STR") {
        const auto slot = c.integer(1), whole = c.integer(2), thousandths = c.integer(3);
        if (!slot || !whole || !thousandths) return false;
        // Fields 4, 1 and 25 store 1.025 for slot 4.
        stand_.calibration[*slot] = *whole + *thousandths / 1000.0;
    } else if (tag == "!SLC") {
        const auto percent = c.integer(1);
        if (!percent || *percent < 0) return false;
        stand_.lvRatio = *percent / 100.0;
    } else if (IsTestStart(tag)) {
        if (test_) return false; // one test at a time; the stand has no queue
        test_ = StartTest(c, stand_, rng_, options_.outOfRange);
        if (!test_) return false;
        testAt_ = 0;
        nextPointAt_ = Clock::now() + std::chrono::milliseconds(options_.settleMs);
    } else
        return false;
    return true;
}

void Simulator::handle(const QByteArray &frame) {
    ++framesReceived_;
    // With silentAfter at 5, five frames are answered and the sixth sets the flag, which is not
    // cleared again. It also stops feedTest(), while bytes already queued still go out.
    if (options_.silentAfter >= 0 && framesReceived_ > options_.silentAfter) silent_ = true;
    if (silent_) return trace("<-", frame, "(silent)");
    trace("<-", frame, "");
    if (!answer(ParseCommand(frame))) trace("  ", "", "(ignored: unknown, incomplete, or a test is running)");
}

void Simulator::receive() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(link_.fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The master is non-blocking, so an empty line shows up as EAGAIN and ends the loop. A
        // frame cut off at the end of a read waits in reader_ for the next one.
        if (n <= 0) return;
        for (const QByteArray &frame : reader_.feed(QByteArrayView(buffer, n)))
            handle(frame);
    }
}

void Simulator::feedTest() {
    while (test_ && !silent_ && !vanishing_) {
        // Tested before the next frame is taken: with vanishAfter at 100, nothing of the test
        // follows the hundredth point.
        if (options_.vanishAfter >= 0 && pointsSent_ >= options_.vanishAfter) {
            vanishing_ = true;
            return;
        }
        if (Clock::now() < nextPointAt_ ||
            (options_.paceMs == 0 && writer_.pendingBytes() >= TestBacklogBytes))
            return;
        const OutFrame &frame = (*test_)[testAt_++];
        writer_.send(frame.text, frame.point);
        if (frame.point) ++pointsSent_;
        // frame refers into the list that is freed here, so its last use has to come before this
        // line.
        if (testAt_ == test_->size()) test_.reset();
        if (options_.paceMs > 0) nextPointAt_ = Clock::now() + std::chrono::milliseconds(options_.paceMs);
    }
}

// Gives the longest wait that misses nothing: until a shaping pause ends or the next test frame is
// due, 0 when a test can go on at once, and otherwise 500 ms. A full backlog needs no time of its
// own, because POLLOUT reports when the line drains.
int Simulator::pollTimeout() const {
    int timeout = 500;
    if (writer_.pendingBytes() > 0 && !writer_.wantsWritable())
        timeout = std::min(timeout, writer_.msUntilReady());
    if (test_ && !silent_) {
        if (options_.paceMs > 0 || Clock::now() < nextPointAt_) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(nextPointAt_ - Clock::now()).count();
            // A moment already past must become 0, since poll() takes a negative timeout as
            // waiting without end.
            timeout = std::min<int>(timeout, static_cast<int>(std::max<long long>(0, left)));
        } else if (writer_.pendingBytes() < TestBacklogBytes)
            timeout = 0;
    }
    return timeout;
}

int Simulator::run() {
    Clock::time_point vanishBy{}, drainedAt{};
    for (;;) {
        feedTest();
        writer_.flush();
        if (vanishing_) {
            // The points sent reach a reading program before the line goes; a hang-up discards
            // what the slave side still holds.
            const auto now = Clock::now();
            // A default time_point stands for not set yet, so the grace period starts on the first
            // round after vanishing_ was set.
            if (vanishBy == Clock::time_point{}) vanishBy = now + VanishGrace;
            if (writer_.pendingBytes() > 0 || link_.unreadBytes() > 0)
                drainedAt = {};
            else if (drainedAt == Clock::time_point{})
                drainedAt = now;
            // The line must have been empty for 20 ms without a break, as unread bytes clear
            // drainedAt again. A program that does not read can delay the end by about 2 seconds
            // at most.
            if ((drainedAt != Clock::time_point{} && now - drainedAt >= VanishSettle) || now >= vanishBy) {
                std::fprintf(stderr, "korvane-stand-sim: vanished after %lld test points\n", pointsSent_);
                link_.close();
                return 0;
            }
        }
        pollfd fds[2] = {{link_.fd(), short(POLLIN | (writer_.wantsWritable() ? POLLOUT : 0)), 0},
                         {wakeFd_, POLLIN, 0}};
        // While vanishing, the wait is cut to 5 ms because no poll event tells that the program
        // has read its bytes. After EINTR the revents are still 0, so the loop simply starts over.
        if (::poll(fds, 2, vanishing_ ? std::min(pollTimeout(), 5) : pollTimeout()) < 0 && errno != EINTR) {
            std::perror("korvane-stand-sim: poll");
            return 1;
        }
        if (fds[1].revents & POLLIN) return 0;
        if (fds[0].revents & POLLIN) receive();
    }
}

} // namespace korvane::sim
