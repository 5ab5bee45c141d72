/*
 * Writes a channel's measured values to its labels together with what follows from them, the pass
 * verdict and the power summary. UpdateChannelDisplay runs the whole chain from the shared
 * readings, while the verdict and summary functions can also be called alone. Channels count from
 * 1 and the arrays behind them from 0.
 */
#include "operations/measure/ChannelDisplay.h"

#include "core/ControlNames.h"
#include "measure/ChannelTexts.h"

namespace korvane {

void UpdateChannelDisplay(Program &program, int n) {
    if (!isValidChannel(n)) return;
    // A copy, so the texts and the verdict below rest on the same values.
    const ChannelReading r = program.state.readings[static_cast<size_t>(n - 1)];
    const ChannelReadoutTexts t = channelReadoutTexts(r);
    Controls &c = program.controls;
    c.setText(names::currentLabel(n), t.current);
    c.setText(names::voltageLabel(n), t.voltage);
    c.setText(names::powerLabel(n), t.power);
    c.setText(names::noiseLevelLabel(n), t.noiseLevel);
    c.setText(names::noiseFrequencyLabel(n), t.noiseFrequency);
    EvaluateChannelVerdict(program, n, r.NoiseLevel, r.Voltage, r.Current);
    // The summary is computed from the readings of all channels, so a change in one makes it
    // stale.
    UpdatePowerSummary(program);
}

void EvaluateChannelVerdict(Program &program, int n, uint16_t noiseLevel, float voltage, float current) {
    if (!isValidChannel(n)) return;
    const ChannelThreshold &limits = program.state.settings.threshold(n);
    ShowChannelVerdict(program.controls, n, channelPasses(limits, noiseLevel, voltage, current));
}

void ShowChannelVerdict(Controls &controls, int n, bool pass) {
    const QString name = names::verdictLabel(n);
    controls.setText(name, verdictText(pass));
    controls.setFontColour(name, verdictColour(pass));
}

// Sets the labels directly, without consulting readings or limits.
void MarkAllChannelsFail(Controls &controls) {
    for (int n = 1; n <= ChannelCount; ++n)
        ShowChannelVerdict(controls, n, false);
}

void UpdatePowerSummary(Program &program) {
    const auto texts =
        powerSummaryTexts(computePowerSummary(program.state.readings, program.state.acPowerText));
    // Label numbers start at 1, so text 0 goes to label 1.
    for (size_t i = 0; i < texts.size(); ++i)
        program.controls.setText(names::outputPowerLabel(i + 1), texts[i]);
}

void ShowEstimatedPower(Program &program, int n) {
    if (!isValidChannel(n)) return;
    program.controls.setText(names::estimatedPowerLabel(n),
                             estimatedPowerText(n, program.state.loads[static_cast<size_t>(n - 1)]));
}

} // namespace korvane
