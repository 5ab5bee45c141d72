#include "unit/UnitRuns.h"

namespace korvane {

void UnitRuns::startSent(TestKind test, const TestParameters &parameters, int64_t nowMs) {
    sent_[index(test)] = parameters;
    ++revision_;
    // The +5Vstb test has no start report: its command is the only mark of the start.
    if (test == TestKind::Stb) begin(test, nowMs, parameters);
}

TestRun &UnitRuns::begin(TestKind test, int64_t nowMs, const TestParameters &fallback) {
    std::optional<TestParameters> &sent = sent_[index(test)];
    TestRun run;
    run.test = test;
    run.parameters = sent.value_or(fallback);
    sent.reset();
    run.startedMs = nowMs;
    run.expected = expectedPoints(test, run.parameters);
    ++revision_;
    return runs_[index(test)].emplace(run);
}

void UnitRuns::testStarted(TestKind test, int64_t nowMs, const TestParameters &fallback) {
    begin(test, nowMs, fallback);
}

void UnitRuns::pointArrived(TestKind test, int n, int64_t nowMs, const TestParameters &fallback) {
    if (n < 0 || n >= storePoints(test)) return;
    std::optional<TestRun> &last = runs_[index(test)];
    const bool late = last && !sent_[index(test)] &&
                      (last->state == RunState::Interrupted || last->state == RunState::Stopped);
    TestRun &run = last && (last->running() || late) ? *last : begin(test, nowMs, fallback);
    const auto bit = static_cast<size_t>(n);
    if (!run.arrived.test(bit)) {
        run.arrived.set(bit);
        ++run.received;
        ++revision_;
    }
}

void UnitRuns::testEnded(TestKind test, RunState how, int64_t nowMs) {
    std::optional<TestRun> &run = runs_[index(test)];
    if (!run || !run->running()) return;
    run->state = how;
    run->endedMs = nowMs;
    ++revision_;
}

void UnitRuns::loadFrom(const TestResultStore &store, const TestParameters &parameters, int64_t nowMs) {
    clear();
    using HasData = bool (*)(const TestResultStore &, int);
    const std::array<HasData, TestKindCount> hasData{khxPointHasData, pfcPointHasData, noisePointHasData,
                                                     stbPointHasData};
    for (TestKind test : AllTests) {
        TestRun run;
        run.test = test;
        run.parameters = parameters;
        run.startedMs = run.endedMs = nowMs;
        run.state = RunState::Loaded;
        int last = -1;
        for (int n = 0; n < storePoints(test); ++n)
            if (hasData[index(test)](store, n)) {
                run.arrived.set(static_cast<size_t>(n));
                ++run.received;
                last = n;
            }
        if (run.received == 0) continue;
        // A file does not say how many steps were asked for; a gap before the last one is missing.
        run.expected = isGridTest(test) ? GridPoints : last + 1;
        runs_[index(test)] = run;
    }
}

void UnitRuns::clear() {
    for (auto &run : runs_)
        run.reset();
    pwrOkOnMs.reset();
    pwrOkOffMs.reset();
    ++revision_;
}

bool khxPointHasData(const TestResultStore &store, int n) {
    for (int c = 1; c <= ChannelCount; ++c)
        if (store.khx(c, n / GridColumns, n % GridColumns).Voltage != 0) return true;
    return false;
}

bool noisePointHasData(const TestResultStore &store, int n) {
    for (int c = 1; c <= ChannelCount; ++c)
        if (store.noise(c, n / GridColumns, n % GridColumns) != 0) return true;
    return false;
}

bool pfcPointHasData(const TestResultStore &store, int k) {
    const PfcPoint &p = store.PfcResults[static_cast<size_t>(k)];
    const FanTempPoint &f = store.FanTempResults[static_cast<size_t>(k)];
    return p.PowerFactor != 0 || p.Efficiency != 0 || f.Temperature != 0 || f.Fan1Rpm != 0 || f.Fan2Rpm != 0;
}

bool stbPointHasData(const TestResultStore &store, int k) {
    const StbPoint &p = store.StbResults[static_cast<size_t>(k)];
    return p.Voltage != 0 || p.Current != 0;
}

} // namespace korvane
