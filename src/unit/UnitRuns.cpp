#include "unit/UnitRuns.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// A stand that switches the PSU on and off for hours must not grow the unit without end.
constexpr size_t MaxSwitchReports = 1000;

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

// A new run's values hold its own points only, so its report's graphs show no older run.
void clearValues(TestResultStore &values, TestKind test) {
    switch (test) {
    case TestKind::Khx:
        values.KhxResults = {};
        break;
    case TestKind::Noise:
        values.NoiseResults = {};
        break;
    case TestKind::Pfc:
        values.PfcResults = {};
        values.FanTempResults = {};
        break;
    case TestKind::Stb:
        values.StbResults = {};
        break;
    }
}

void keep(std::vector<uint16_t> &reports, uint16_t ms) {
    if (reports.size() < MaxSwitchReports) reports.push_back(ms);
}

constexpr size_t MaxStandErrors = 100;

int highestArrived(const TestRun &run) {
    for (int n = storePoints(run.test) - 1; n >= 0; --n)
        if (run.hasArrived(n)) return n;
    return -1;
}

// The data say how many steps a series run swept when its start frame does not.
void takeStepsFromData(TestRun &run, int steps) {
    if (run.parametersKnown || isGridTest(run.test) || steps <= 0) return;
    run.parameters.steps = static_cast<uint16_t>(steps);
    run.expected = expectedPoints(run.test, run.parameters);
    run.stepsFromData = true;
}

} // namespace

UnitRuns::UnitRuns() : values_(std::make_unique<TestResultStore>()) {}

void UnitRuns::touched() {
    ++revision_;
    emit changed();
}

void UnitRuns::startSent(TestKind test, const TestParameters &parameters, int64_t nowMs) {
    sent_[index(test)] = parameters;
    touched();
    // The +5Vstb test has no start report: its command is the only mark of the start.
    if (test == TestKind::Stb) begin(test, nowMs, parameters);
}

TestRun &UnitRuns::begin(TestKind test, int64_t nowMs, const TestParameters &fallback) {
    std::optional<TestParameters> &sent = sent_[index(test)];
    TestRun run;
    run.test = test;
    run.parametersKnown = sent.has_value();
    run.parameters = sent.value_or(fallback);
    sent.reset();
    run.startedMs = nowMs;
    run.expected = expectedPoints(test, run.parameters);
    run.fields.assign(static_cast<size_t>(storePoints(test)), 0);
    run.mainsVolts = mainsVolts_;
    if (standError_ != QLatin1String("0")) run.standErrors.push_back(standError_);
    std::optional<TestRun> &last = runs_[index(test)];
    std::vector<EarlierRun> &earlier = earlier_[index(test)];
    if (last && last->complete() && !last->fromFile && earlier.size() < MaxEarlierRuns)
        earlier.push_back({std::move(*last), std::make_shared<const TestResultStore>(*values_)});
    clearValues(*values_, test);
    touched();
    return last.emplace(std::move(run));
}

void UnitRuns::testStarted(TestKind test, int64_t nowMs, const TestParameters &fallback) {
    begin(test, nowMs, fallback);
}

void UnitRuns::arrive(TestRun &run, int n, FieldMask fields) {
    const auto at = static_cast<size_t>(n);
    run.fields[at] |= fields;
    if (n >= run.expected) takeStepsFromData(run, n + 1);
    if (!run.arrived.test(at)) {
        run.arrived.set(at);
        ++run.received;
    }
    touched();
}

bool UnitRuns::pointArrived(TestKind test, int n, int64_t nowMs, const TestParameters &fallback,
                            FieldMask fields) {
    // The stand's sweep goes on after an abort (there is no stop frame) with the PSU switched
    // off: what it measures then is not this unit's test.
    if (aborted() || n < 0 || n >= storePoints(test)) return false;
    std::optional<TestRun> &last = runs_[index(test)];
    const bool late = last && !last->fromFile && !sent_[index(test)] &&
                      (last->state == RunState::Interrupted || last->state == RunState::Stopped);
    TestRun &run = last && (last->running() || late) ? *last : begin(test, nowMs, fallback);
    // A point sent again replaces the one before; its fields count only as far as they converted.
    run.fields[static_cast<size_t>(n)] = 0;
    arrive(run, n, fields);
    return true;
}

void UnitRuns::testEnded(TestKind test, RunState how, int64_t nowMs) {
    std::optional<TestRun> &run = runs_[index(test)];
    if (!run || run->fromFile) return;
    const bool endsLate = how == RunState::Ended && !sent_[index(test)] && !aborted() &&
                          (run->state == RunState::Interrupted || run->state == RunState::Stopped);
    if (!run->running() && !endsLate) return;
    // The stand's end says the sweep is whole: its last point is its last step.
    if (how == RunState::Ended) takeStepsFromData(*run, highestArrived(*run) + 1);
    run->state = how;
    run->endedMs = nowMs;
    touched();
}

void UnitRuns::startAbandoned(TestKind test, int64_t nowMs) {
    if (!isRunning(test)) {
        // The +5Vstb run began with its command; the others wait for the stand's start.
        if (!sent_[index(test)]) return;
        begin(test, nowMs, {});
    }
    testEnded(test, RunState::Stopped, nowMs);
}

void UnitRuns::abortedAt(const QString &step) {
    abortedStep_ = step;
    touched();
}

void UnitRuns::mainsSeen(QByteArrayView voltsText) {
    const std::optional<double> volts = parseReal(voltsText);
    if (!volts || !std::isfinite(*volts)) return;
    mainsVolts_ = *volts;
    for (auto &run : runs_)
        if (run && run->running() && (!run->mainsVolts || *volts > *run->mainsVolts)) {
            run->mainsVolts = *volts;
            touched();
        }
}

void UnitRuns::standErrorSeen(QByteArrayView code) {
    const QString now = QString::fromLatin1(code);
    if (now == standError_) return; // the poll repeats the state; a run keeps when it changed
    standError_ = now;
    if (now == QLatin1String("0")) return;
    for (auto &run : runs_)
        if (run && run->running() && run->standErrors.size() < MaxStandErrors)
            run->standErrors.push_back(now);
    touched();
}

int UnitRuns::completeRuns(TestKind test) const {
    const auto &last = run(test);
    return int(earlierRuns(test).size()) + (last && last->complete() && !last->fromFile ? 1 : 0);
}

void UnitRuns::powerGoodOn(uint16_t ms) {
    keep(pwrOkOn_, ms);
    touched();
}

void UnitRuns::powerGoodOff(uint16_t ms) {
    keep(pwrOkOff_, ms);
    touched();
}

void UnitRuns::loadFrom(const TestResultStore &store, const UnitContext &recorded,
                        const TestParameters &fallback, int64_t nowMs) {
    clear();
    *values_ = store;
    pwrOkOn_ = recorded.pwrOkOn;
    pwrOkOff_ = recorded.pwrOkOff;
    using HasData = bool (*)(const TestResultStore &, int);
    const std::array<HasData, TestKindCount> hasData{khxPointHasData, pfcPointHasData, noisePointHasData,
                                                     stbPointHasData};
    for (TestKind test : AllTests) {
        int last = -1;
        for (int n = storePoints(test) - 1; n >= 0 && last < 0; --n)
            if (hasData[index(test)](store, n)) last = n;
        if (last < 0) continue;
        TestRun run;
        run.test = test;
        run.fromFile = true;
        run.startedMs = run.endedMs = nowMs;
        run.state = RunState::Loaded;
        run.parameters = fallback;
        run.parametersKnown = false;
        for (const RunContext &context : recorded.runs)
            if (context.test == test) {
                run.parameters = context.parameters;
                run.parametersKnown = true;
                run.mainsVolts = context.mainsVolts;
                // Recorded while it ran: it never ended.
                run.state = context.state == RunState::Running ? RunState::Interrupted : context.state;
            }
        // A zero point is a measurement like any other (a unit that collapsed reads 0 V), so every
        // point the run swept counts, not only those with data.
        run.expected = expectedPoints(test, run.parameters);
        if (!isGridTest(test) && run.expected == 0) run.expected = last + 1;
        if (last >= run.expected) takeStepsFromData(run, last + 1);
        run.fields.assign(static_cast<size_t>(storePoints(test)), 0);
        for (int n = 0; n < run.expected; ++n)
            arrive(run, n, AllFields);
        runs_[index(test)] = std::move(run);
    }
}

UnitContext UnitRuns::context() const {
    UnitContext out{{}, pwrOkOn_, pwrOkOff_};
    for (const auto &run : runs_)
        if (run && run->parametersKnown) out.runs.push_back(run->context());
    return out;
}

void UnitRuns::clear() {
    for (auto &run : runs_)
        run.reset();
    for (auto &runs : earlier_)
        runs.clear();
    pwrOkOn_.clear();
    pwrOkOff_.clear();
    abortedStep_.clear();
    touched();
}

} // namespace korvane
