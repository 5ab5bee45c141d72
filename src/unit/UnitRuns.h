#pragma once
#include "results/TestResultStore.h"
#include "unit/TestParameters.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace korvane {

// How a run stands: still reporting, ended by the stand's end reply, ended on the program's side
// (the stand went quiet, the line was closed, the operator pressed Stop), or read from a file.
enum class RunState { Running, Ended, Interrupted, Stopped, Loaded };

// One run of one test on this unit: which points of the store it reported.
struct TestRun {
    TestKind test = TestKind::Khx;
    TestParameters parameters;
    int64_t startedMs = 0; // ms since the epoch
    int64_t endedMs = 0;   // 0 while running
    RunState state = RunState::Running;
    std::bitset<GridPoints> arrived; // by point number (grid) or step (series)
    int received = 0;                // distinct points arrived
    int expected = 0;

    bool hasArrived(int n) const { return n >= 0 && n < GridPoints && arrived.test(static_cast<size_t>(n)); }
    bool running() const { return state == RunState::Running; }
    // Every expected point arrived and the run was not cut short.
    bool complete() const {
        return received > 0 && received >= expected &&
               (state == RunState::Ended || state == RunState::Loaded);
    }
};

// The unit under test: the last run of each test, and what the stand reported of the PSU's
// switching. The store keeps older points until they are overwritten; the runs say which ones
// belong to this unit.
class UnitRuns {
public:
    // A start command went out; its parameters are the next run's.
    void startSent(TestKind test, const TestParameters &parameters, int64_t nowMs);
    // The stand reported the start: a new run replaces the last one. `fallback` stands for the
    // parameters when no start command was seen.
    void testStarted(TestKind test, int64_t nowMs, const TestParameters &fallback);
    // A point was stored. Without a running run it begins one, unless it is a late point of a run
    // the program ended itself (the stand finishes its sweep regardless).
    void pointArrived(TestKind test, int n, int64_t nowMs, const TestParameters &fallback);
    // The stand's end reply (Ended) or the program's own end (Interrupted, Stopped); nothing when
    // no run is running.
    void testEnded(TestKind test, RunState how, int64_t nowMs);

    // A new unit from a loaded store: every point with data counts.
    void loadFrom(const TestResultStore &store, const TestParameters &parameters, int64_t nowMs);
    // A new unit without runs.
    void clear();

    const std::optional<TestRun> &run(TestKind test) const { return runs_[index(test)]; }
    bool isRunning(TestKind test) const { return run(test) && run(test)->running(); }

    // Stand reports during this unit: PWR_OK delay ("!TN") and PWR_OK off time ("!TF"), ms.
    std::optional<uint16_t> pwrOkOnMs;
    std::optional<uint16_t> pwrOkOffMs;

    // Counts every change, so a page can tell whether to redraw.
    uint64_t revision() const { return revision_; }

private:
    static size_t index(TestKind test) { return static_cast<size_t>(test); }
    TestRun &begin(TestKind test, int64_t nowMs, const TestParameters &fallback);

    std::array<std::optional<TestRun>, TestKindCount> runs_;
    std::array<std::optional<TestParameters>, TestKindCount> sent_;
    uint64_t revision_ = 0;
};

// Whether a stored point holds data (a zero point was never measured).
bool khxPointHasData(const TestResultStore &store, int n);
bool noisePointHasData(const TestResultStore &store, int n);
bool pfcPointHasData(const TestResultStore &store, int k);
bool stbPointHasData(const TestResultStore &store, int k);

} // namespace korvane
