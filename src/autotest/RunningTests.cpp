/*
 * Keeps one record per test, taking it from Idle through Starting to Running and back, and stamps
 * it with the clock when a start goes out or a frame arrives. Silence is measured from that stamp.
 * endRun only returns the result, while beginRun, countPoint and dropStart emit their signals
 * after the record is up to date.
 */
#include "autotest/RunningTests.h"

#include <chrono>

namespace korvane {

RunningTests::RunningTests()
    : clock_([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      }) {
    qRegisterMetaType<korvane::TestEnded>();
    qRegisterMetaType<korvane::TestKind>();
}

bool RunningTests::anyActive() const {
    for (const Run &run : runs_)
        if (run.phase != Phase::Idle) return true;
    return false;
}

// A start still waiting may be sent again, which restarts its wait. The last run's points stay
// readable until beginRun.
bool RunningTests::startSent(TestKind test) {
    Run &run = of(test);
    if (run.phase == Phase::Running) return false;
    run.phase = Phase::Starting;
    run.since = now();
    run.abandoned = false;
    return true;
}

void RunningTests::beginRun(TestKind test) {
    Run &run = of(test);
    run.phase = Phase::Running;
    run.points = 0;
    run.since = now();
    run.abandoned = false;
    emit started(test);
}

void RunningTests::heardFrom(TestKind test) {
    of(test).since = now();
}

void RunningTests::countPoint(TestKind test) {
    Run &run = of(test);
    ++run.points;
    run.since = now();
    emit pointArrived(test, run.points);
}

TestEnded RunningTests::endRun(TestKind test, TestEnd reason) {
    Run &run = of(test);
    run.phase = Phase::Idle;
    return {test, reason, run.points};
}

void RunningTests::dropStart(TestKind test, bool abandoned) {
    Run &run = of(test);
    run.phase = Phase::Idle;
    run.abandoned = abandoned;
    emit notStarted(test);
}

// dropStart leaves the stamp alone, so the window counts from the sending: a start given up after
// 2000 ms still matches a reply at 4999 ms, not at 5000.
bool RunningTests::answersAbandonedStart(TestKind test) const {
    const Run &run = of(test);
    return run.phase == Phase::Idle && run.abandoned && quietMs(test) < StartAnswerMs;
}

bool RunningTests::watchChanged() {
    const bool active = anyActive();
    if (active == watching_) return false;
    watching_ = active;
    return true;
}

} // namespace korvane
