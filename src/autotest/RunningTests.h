#pragma once
#include "unit/TestParameters.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

namespace korvane {

// How a run of a test ended.
enum class TestEnd {
    Completed,   // the stand's end reply
    Interrupted, // Disconnect, or nothing from the test for TestIdleTimeout seconds
    Stopped,     // the operator's Stop button; the stand goes on with its sweep by itself
};

struct TestEnded {
    TestKind test;
    TestEnd reason;
    int points; // point frames of this run that arrived before the end
};

// A start without an answer (start reply or point) in this time gives its button back.
constexpr int64_t StartAnswerMs = 5000;

// Which tests run, as far as the program knows. The stand reports starts, points and ends
// but has no stop command and may lose any reply, so the program also ends a run itself.
// Moved by the operations of autotest/TestRuns.h, which keep the buttons and the unit in step;
// others listen to the signals.
class RunningTests : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Idle,
        Starting, // start command sent, nothing from the stand yet
        Running,  // start reply or first point seen
    };
    // Monotonic milliseconds; tests hand in a clock they move themselves.
    using Clock = std::function<int64_t()>;

    RunningTests();

    Phase phase(TestKind test) const { return of(test).phase; }
    bool isRunning(TestKind test) const { return phase(test) == Phase::Running; }
    // A start waits for its answer or a run goes on: something the stand still owes.
    bool anyActive() const;
    // The cross-load sweep keeps the stand too busy for the poll.
    bool KhxRunning() const { return isRunning(TestKind::Khx); }
    // Points of the present run, or of the last one once it has ended.
    int points(TestKind test) const { return of(test).points; }
    // Since the start went out, or since the run's last frame.
    int64_t quietMs(TestKind test) const { return now() - of(test).since; }

    void setClock(Clock clock) { clock_ = std::move(clock); }
    int64_t now() const { return clock_(); }

    // The start command went out; false while the test runs (nothing changes then).
    bool startSent(TestKind test);
    // The stand answered a start: a run begins with no points. Emits started.
    void beginRun(TestKind test);
    // A frame of the running test that keeps it alive.
    void heardFrom(TestKind test);
    // A point of the running test: counted and kept alive. Emits pointArrived.
    void countPoint(TestKind test);
    // The running test ends on either side; the caller emits ended once its own bookkeeping is done.
    TestEnded endRun(TestKind test, TestEnd reason);
    // A start that waits for its answer is given up. `abandoned`: the program gave it up itself
    // (an abort), so the stand's late start reply is not taken for a new run. Emits notStarted.
    void dropStart(TestKind test, bool abandoned = false);
    // A start reply to a start the program gave up, arriving while the stand could still be
    // answering that start.
    bool answersAbandonedStart(TestKind test) const;
    // Whether the watch timer should run; true when that just changed.
    bool watchChanged();

signals:
    void started(korvane::TestKind test);
    void pointArrived(korvane::TestKind test, int points);
    // Every run that started ends exactly once, with this signal.
    void ended(korvane::TestEnded end);
    // A start command that the stand never answered, or that a Disconnect or an abort made void.
    void notStarted(korvane::TestKind test);

private:
    struct Run {
        Phase phase = Phase::Idle;
        int points = 0;
        int64_t since = 0;      // start sent, or the run's last frame
        bool abandoned = false; // the last start was given up by the program
    };
    const Run &of(TestKind test) const { return runs_[static_cast<size_t>(test)]; }
    Run &of(TestKind test) { return runs_[static_cast<size_t>(test)]; }

    std::array<Run, AllTests.size()> runs_{};
    Clock clock_;
    bool watching_ = false; // TestWatchTimer enabled
};

} // namespace korvane

Q_DECLARE_METATYPE(korvane::TestEnded)
