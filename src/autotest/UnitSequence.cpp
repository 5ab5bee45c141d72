/*
 * Holds the steps of one sequence run, the position in them and the durations of recent completed
 * units. begin() starts at the first step, advance() moves on, and completed() records the time
 * before it ends the run, while end() alone records nothing. The caller passes in the time.
 */
#include "autotest/UnitSequence.h"

namespace korvane {

std::vector<SequenceStep> sequenceSteps(const SequenceSettings &settings) {
    using Kind = SequenceStep::Kind;
    std::vector<SequenceStep> steps{{Kind::SwitchOn}};
    for (const TestKind test : AllTests)
        if (settings.includes(test)) steps.push_back({Kind::Test, test});
    steps.push_back({Kind::SwitchOff});
    return steps;
}

QString stepName(const SequenceStep &step) {
    switch (step.kind) {
    case SequenceStep::Kind::SwitchOn:
        return QStringLiteral("switching on");
    case SequenceStep::Kind::Test:
        return testName(step.test) + QStringLiteral(" test");
    case SequenceStep::Kind::SwitchOff:
        break;
    }
    return QStringLiteral("switching off");
}

const SequenceStep *UnitSequence::current() const {
    return active_ ? &steps_[static_cast<size_t>(step_)] : nullptr;
}

void UnitSequence::begin(std::vector<SequenceStep> steps, int64_t nowMs) {
    // Compared before the move below overwrites the old list.
    if (steps != steps_) lastUnitsMs_.clear();
    steps_ = std::move(steps);
    step_ = 0;
    startedMs_ = stepStartedMs_ = nowMs;
    // An empty list never becomes active, so the index used by current() stays valid.
    active_ = !steps_.empty();
    emit runningChanged(active_);
}

void UnitSequence::end() {
    if (!active_) return;
    active_ = false;
    emit runningChanged(false);
}

void UnitSequence::completed(int64_t nowMs) {
    if (!active_) return;
    // The oldest goes first: a sixth duration pushes out the first.
    if (lastUnitsMs_.size() == LastUnitsKept) lastUnitsMs_.erase(lastUnitsMs_.begin());
    lastUnitsMs_.push_back(elapsedMs(nowMs));
    end();
}

bool UnitSequence::advance(int64_t nowMs) {
    // With three steps, step_ 2 is the last: this returns false and the sequence stays active
    // until completed() or end().
    if (!active_ || step_ + 1 >= stepCount()) return false;
    ++step_;
    stepStartedMs_ = nowMs;
    return true;
}

void UnitSequence::skipToSwitchOff(int64_t nowMs) {
    if (!active_) return;
    step_ = stepCount() - 1;
    stepStartedMs_ = nowMs;
}

bool UnitSequence::switchOverdue(int64_t nowMs) const {
    const SequenceStep *step = current();
    // Test steps are never overdue here; a switching step is from exactly 5000 ms.
    return step && step->kind != SequenceStep::Kind::Test && nowMs - stepStartedMs_ >= SwitchAnswerMs;
}

} // namespace korvane
