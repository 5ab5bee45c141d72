#pragma once
#include "settings/Settings.h"
#include "unit/TestParameters.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvane {

// A stand that does not answer a switching command in this time ends the sequence.
constexpr int64_t SwitchAnswerMs = 5000;
// How many of the last units the time left is reckoned from: enough to smooth one slow unit,
// few enough to follow a change of model on the floor.
constexpr size_t LastUnitsKept = 5;

struct SequenceStep {
    enum class Kind { SwitchOn, Test, SwitchOff };
    Kind kind = Kind::SwitchOn;
    TestKind test = TestKind::Khx; // for Kind::Test
    bool operator==(const SequenceStep &) const = default;
};

// Switch on, the enabled tests in their fixed order, switch off.
std::vector<SequenceStep> sequenceSteps(const SequenceSettings &settings);
// How the operator reads a step: "switching on", "KHX test", "switching off".
QString stepName(const SequenceStep &step);

// Where "Test Unit" stands. Changed only through the operations of sequence/TestUnit.h.
class UnitSequence : public QObject {
    Q_OBJECT
public:
    bool active() const { return active_; }
    // The step under way; none while idle.
    const SequenceStep *current() const;
    int stepNumber() const { return step_ + 1; } // from 1
    int stepCount() const { return static_cast<int>(steps_.size()); }

    void begin(std::vector<SequenceStep> steps, int64_t nowMs);
    // On to the next step; false when the last one is done.
    bool advance(int64_t nowMs);
    // Straight to switching off, past the tests still to come.
    void skipToSwitchOff(int64_t nowMs);
    void end();
    // The last step is done: the sequence's duration counts towards the next units' time left.
    void completed(int64_t nowMs);
    // How long the last units took with these steps; other steps take other times, so a change
    // of the tests run starts the list again.
    const std::vector<int64_t> &lastUnitsMs() const { return lastUnitsMs_; }

    // A switching step waits for its answer no longer than SwitchAnswerMs.
    bool switchOverdue(int64_t nowMs) const;
    int64_t elapsedMs(int64_t nowMs) const { return nowMs - startedMs_; }

signals:
    void runningChanged(bool running);
    // The sequence is over; `record`: it records the unit (AutoRecord, not aborted) right after.
    void finished(bool record);

private:
    std::vector<SequenceStep> steps_;
    std::vector<int64_t> lastUnitsMs_;
    int step_ = 0;
    int64_t startedMs_ = 0, stepStartedMs_ = 0;
    bool active_ = false;
};

} // namespace korvane
