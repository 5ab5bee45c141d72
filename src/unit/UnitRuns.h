#pragma once
#include "results/TestResultStore.h"
#include "unit/TestParameters.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvane {

// How a run stands: still reporting, ended by the stand's end reply, ended on the program's side
// (the stand went quiet, the line was closed, the operator pressed Stop), or read from a file
// that does not say.
enum class RunState { Running, Ended, Interrupted, Stopped, Loaded };

// Which fields of a point converted. Grid tests: bit c - 1 for channel c. +5Vstb: both fields.
using FieldMask = uint16_t;
constexpr FieldMask AllFields = 0x7ff;
namespace pfcField {
constexpr FieldMask PowerFactor = 1, Efficiency = 2, Temperature = 4, Fan1 = 8, Fan2 = 16;
}
// The first `channels` channels of a grid point, and channel c alone.
constexpr FieldMask channelsMask(int channels) {
    return static_cast<FieldMask>((1u << channels) - 1);
}
constexpr FieldMask channelField(int channel) {
    return static_cast<FieldMask>(1u << (channel - 1));
}

// What a run was judged in, as the unit's record keeps it: enough to judge a data file again.
struct RunContext {
    TestKind test = TestKind::Khx;
    TestParameters parameters;
    std::optional<double> mainsVolts;
    RunState state = RunState::Loaded;
    bool operator==(const RunContext &) const = default;
};

// What the unit's record keeps of its runs and switching beside the data file.
struct UnitContext {
    std::vector<RunContext> runs; // the runs whose parameters are known
    std::vector<uint16_t> pwrOkOn, pwrOkOff;
    bool operator==(const UnitContext &) const = default;
};

// One run of one test on this unit: its start parameters, which fields of which points it
// reported, the mains it ran on and how it ended.
struct TestRun {
    TestKind test = TestKind::Khx;
    TestParameters parameters;
    bool parametersKnown = true; // false: taken from the settings, the start frame was not seen
    // Without a start frame, the steps a series run swept are read from the points that arrived
    // (beyond the settings' count, or the highest one at the stand's end).
    bool stepsFromData = false;
    int64_t startedMs = 0; // ms since the epoch
    int64_t endedMs = 0;   // 0 while running
    RunState state = RunState::Running;
    bool fromFile = false;
    std::bitset<GridPoints> arrived; // by point number (grid) or step (series)
    std::vector<FieldMask> fields;   // by point number or step
    int received = 0;                // distinct points arrived
    int expected = 0;
    // The highest mains voltage seen while it ran: a dip to 0 V (unplugged) never picks the
    // more lenient 115 V efficiency table.
    std::optional<double> mainsVolts;
    std::vector<QString> standErrors; // the stand's error codes ("!ERR") reported while it ran

    bool hasArrived(int n) const { return n >= 0 && n < GridPoints && arrived.test(static_cast<size_t>(n)); }
    bool converted(int n, FieldMask field) const {
        return hasArrived(n) && (fields[static_cast<size_t>(n)] & field) == field;
    }
    bool running() const { return state == RunState::Running; }
    // Every expected point arrived and the run was not cut short.
    bool complete() const {
        return received > 0 && received >= expected &&
               (state == RunState::Ended || state == RunState::Loaded);
    }
    RunContext context() const { return {test, parameters, mainsVolts, state}; }
};

// A complete run that a later run of the same test followed within one unit, with its values:
// it is judged as well, so testing again does not wash out a failure.
struct EarlierRun {
    TestRun run;
    std::shared_ptr<const TestResultStore> values;
};

// The unit under test: the last run of each test with the values it measured, kept apart from
// the store the graphs show, the complete runs before it, and what the stand reported of the
// PSU's switching.
class UnitRuns : public QObject {
    Q_OBJECT
public:
    UnitRuns();

    // A start command went out; its parameters are the next run's.
    void startSent(TestKind test, const TestParameters &parameters, int64_t nowMs);
    // The stand reported the start: a new run replaces the last one. `fallback` stands for the
    // parameters when no start command was seen.
    void testStarted(TestKind test, int64_t nowMs, const TestParameters &fallback);
    // A point arrived with the fields in `fields`; when it is taken (true) the caller writes them
    // into values() after. Without a running run it begins one, unless it is a late point of a
    // run the program ended itself (the stand finishes its sweep regardless). An aborted unit
    // takes none.
    bool pointArrived(TestKind test, int n, int64_t nowMs, const TestParameters &fallback,
                      FieldMask fields = AllFields);
    // The stand's end reply (Ended) or the program's own end (Interrupted, Stopped). The stand's
    // end also completes a run the program ended itself, as long as no new start went out.
    void testEnded(TestKind test, RunState how, int64_t nowMs);
    // A start the program gave up before the stand answered: the run counts as stopped at once,
    // so late points and a late end of that sweep land in it as they do after a Stop.
    void startAbandoned(TestKind test, int64_t nowMs);
    // The mains voltage as the stand reports it ("!MVC").
    void mainsSeen(QByteArrayView voltsText);
    // The stand's error state ("!ERR"; "0" is none). A run keeps each error that began while it ran.
    void standErrorSeen(QByteArrayView code);
    // PWR_OK delay ("!TN") and PWR_OK off time ("!TF"), ms; every report counts.
    void powerGoodOn(uint16_t ms);
    void powerGoodOff(uint16_t ms);

    // A new unit from a loaded store. A test with data runs over all its points; its context
    // and switching come from `recorded` where the unit's record kept them, else its parameters
    // from `fallback` (assumed).
    void loadFrom(const TestResultStore &store, const UnitContext &recorded, const TestParameters &fallback,
                  int64_t nowMs);
    // A new unit without runs.
    void clear();
    // The operator cut the unit's testing short at `step` ("KHX test"): whatever its runs say,
    // it is not judged to its end. Kept until the next unit.
    void abortedAt(const QString &step);
    const QString &abortedStep() const { return abortedStep_; }
    bool aborted() const { return !abortedStep_.isEmpty(); }

    const std::optional<TestRun> &run(TestKind test) const { return runs_[index(test)]; }
    bool isRunning(TestKind test) const { return run(test) && run(test)->running(); }
    // Oldest first; at most MaxEarlierRuns, the first ones kept.
    static constexpr size_t MaxEarlierRuns = 8;
    const std::vector<EarlierRun> &earlierRuns(TestKind test) const { return earlier_[index(test)]; }
    // The test's complete runs in this unit, the last one included.
    int completeRuns(TestKind test) const;
    // What to record with the unit.
    UnitContext context() const;

    // What the runs measured; only the fields a run says converted count.
    const TestResultStore &values() const { return *values_; }
    TestResultStore &values() { return *values_; }

    const std::vector<uint16_t> &pwrOkOnReports() const { return pwrOkOn_; }
    const std::vector<uint16_t> &pwrOkOffReports() const { return pwrOkOff_; }

    // Counts every change, so a page can tell whether to redraw.
    uint64_t revision() const { return revision_; }

signals:
    // After every change, a point included: a listener that redraws gathers them first.
    void changed();
    // A run's end, by the stand or by the program, also one outside a run: what it measured is
    // complete enough to draw.
    void runEnded(korvane::TestKind test);

private:
    void touched();
    static size_t index(TestKind test) { return static_cast<size_t>(test); }
    TestRun &begin(TestKind test, int64_t nowMs, const TestParameters &fallback);
    void arrive(TestRun &run, int n, FieldMask fields);

    std::array<std::optional<TestRun>, TestKindCount> runs_;
    std::array<std::optional<TestParameters>, TestKindCount> sent_;
    std::array<std::vector<EarlierRun>, TestKindCount> earlier_;
    QString standError_ = QStringLiteral("0");
    std::unique_ptr<TestResultStore> values_;
    std::optional<double> mainsVolts_;
    std::vector<uint16_t> pwrOkOn_, pwrOkOff_;
    QString abortedStep_;
    uint64_t revision_ = 0;
};

} // namespace korvane
