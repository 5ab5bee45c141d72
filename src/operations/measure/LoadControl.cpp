#include "operations/measure/LoadControl.h"

#include "core/ControlNames.h"
#include "core/Numbers.h"
#include "operations/link/StandLink.h"
#include "operations/measure/ChannelDisplay.h"

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

constexpr uint32_t FrameGapMs = 50;

QString sliderName(int n) {
    return names::loadBar(n);
}
QString editName(int n) {
    return names::loadEdit(n);
}
uint8_t &loadOf(LoadCurrents &loads, int n) {
    return loads[static_cast<size_t>(n - 1)];
}
double watts(int n, double current) {
    return current * nominalVoltage(n);
}

} // namespace

int32_t readPowerLimit(const QString &text, int32_t fallback) {
    return text.isEmpty() ? fallback : toInt32(text);
}

bool loadWithinLimits(uint16_t current, int n, const LoadCurrents &loads, const PowerLimits &limits) {
    const auto load = [&](int k) { return static_cast<double>(loads[static_cast<size_t>(k - 1)]); };
    if (n == 1) return limits.lowVoltage >= watts(1, current) + watts(2, load(2));
    if (n == 2) return limits.lowVoltage >= watts(1, load(1)) + watts(2, current);
    if (!isHighVoltageChannel(n)) return true;
    double total = watts(n, current);
    for (int k = FirstHighVoltageChannel; k <= ChannelCount; ++k)
        if (k != n) total += watts(k, load(k));
    return limits.high >= total;
}

int maxLoadCurrent(const Program &program, int n) {
    return std::min<int>(program.state.psu.maxCurrent(n), std::numeric_limits<uint8_t>::max());
}

QByteArray loadCurrentFrame(int n, int current) {
    return "!SC;" + QByteArray::number(n - 1) + ';' + QByteArray::number(current).rightJustified(2, '0') +
           ";#";
}

bool CheckPowerLimits(Program &program, uint16_t current, int n) {
    const PowerLimits limits{readPowerLimit(program.controls.text(names::testEdit(1)), 300),
                             readPowerLimit(program.controls.text(names::testEdit(2)), 1200)};
    return loadWithinLimits(current, n, program.state.loads, limits);
}

void SendLoadCurrent(Program &program, int n) {
    SendCommand(program, loadCurrentFrame(n, loadOf(program.state.loads, n)));
}

void LoadSliderChanged(Program &program, int n, int position) {
    if (!isValidChannel(n)) return;
    const int candidate = program.state.psu.maxCurrent(n) - position;
    uint8_t &stored = loadOf(program.state.loads, n);
    const auto springBack = [&] {
        program.controls.setSliderPosition(sliderName(n), program.state.psu.maxCurrent(n) - stored);
    };
    // The stored current is never checked again: the spring-back re-raises this event with it, and
    // refusing it (or failing on a bad limit box) a second time would leave the slider adrift.
    bool accept = candidate == stored;
    if (!accept && candidate >= 0 && candidate <= maxLoadCurrent(program, n)) {
        try {
            accept = CheckPowerLimits(program, static_cast<uint16_t>(candidate), n);
        } catch (const Failure &) {
            springBack();
            throw;
        }
    }
    if (accept) {
        program.controls.setText(editName(n), QString::number(candidate));
        stored = static_cast<uint8_t>(candidate);
    } else {
        springBack();
    }
    ShowEstimatedPower(program, n);
}

void LoadEditEnter(Program &program, int n) {
    if (!isValidChannel(n)) return;
    const int32_t typed = toInt32(program.controls.text(editName(n)));
    // The slider stops at its top end anyway; clamping first keeps a wrapped 8- or 16-bit value
    // from ever passing the power check.
    const int value = std::clamp<int32_t>(typed, 0, maxLoadCurrent(program, n));
    if (CheckPowerLimits(program, static_cast<uint16_t>(value), n))
        program.controls.setSliderPosition(sliderName(n), program.state.psu.maxCurrent(n) - value);
    // A slider already at that place raises no change, so the box is set here too: it always ends
    // showing the current really taken, never the text as typed.
    program.controls.setText(editName(n), QString::number(loadOf(program.state.loads, n)));
}

void SetLoadClicked(Program &program, int n) {
    if (isValidChannel(n)) SendLoadCurrent(program, n);
}

void SetAllClicked(Program &program) {
    for (int n = 1; n <= ChannelCount; ++n) {
        SendLoadCurrent(program, n);
        program.controls.wait(FrameGapMs);
    }
}

// The screen shows what the stand holds: each channel as soon as its frame has gone out,
// whatever the power limits say, since the stand already holds it.
void LowLoadClicked(Program &program) {
    constexpr uint8_t Low = 1;
    for (int n = 1; n <= ChannelCount; ++n) {
        SendCommand(program, loadCurrentFrame(n, Low));
        uint8_t &stored = loadOf(program.state.loads, n);
        stored = Low;
        // The slider's change handling takes a position equal to the stored current unchecked.
        program.controls.setSliderPosition(sliderName(n), program.state.psu.maxCurrent(n) - Low);
        stored = Low;
        program.controls.setText(editName(n), QString::number(Low));
        ShowEstimatedPower(program, n);
        program.controls.wait(FrameGapMs);
    }
}

} // namespace korvane
