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

// Which tests run, as far as the program knows. The stand reports starts, points and ends
// but has no stop command and may lose any reply, so the program also ends a run itself.
// Changed only through the operations of autotest/TestRuns.h; others listen to the signals.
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
    // The cross-load sweep keeps the stand too busy for the poll.
    bool KhxRunning() const { return isRunning(TestKind::Khx); }
    // Points of the present run, or of the last one once it has ended.
    int points(TestKind test) const { return of(test).points; }

    void setClock(Clock clock) { clock_ = std::move(clock); }
    int64_t now() const { return clock_(); }

signals:
    void started(korvane::TestKind test);
    void pointArrived(korvane::TestKind test, int points);
    // Every run that started ends exactly once, with this signal.
    void ended(korvane::TestEnded end);
    // A start command that the stand never answered, or that a Disconnect made void.
    void notStarted(korvane::TestKind test);

public:
    struct Run {
        Phase phase = Phase::Idle;
        int points = 0;
        int64_t since = 0; // start sent, or the run's last frame
    };

private:
    friend struct TestRunAccess;
    const Run &of(TestKind test) const { return runs_[static_cast<size_t>(test)]; }
    Run &of(TestKind test) { return runs_[static_cast<size_t>(test)]; }

    std::array<Run, AllTests.size()> runs_{};
    Clock clock_;
    bool watching_ = false; // TestWatchTimer enabled
};

} // namespace korvane

Q_DECLARE_METATYPE(korvane::TestEnded)
