/*
 * Turns the stored reading of one channel into label texts and a coloured verdict, and refreshes
 * the power summary. UpdateChannelDisplay is the full pass: it reads program.state, gets its texts
 * from the ChannelTexts functions, writes them through Controls, then judges the channel and
 * recomputes the sums. The other functions do single parts of this or set labels of their own.
 */
#include "measure/ChannelDisplay.h"

#include "measure/ChannelTexts.h"

namespace korvane {

namespace {
// The parts are joined without separators: "C", 3 and "Sensor" give "C3Sensor", which must match
// the control's name exactly.
QString channelControl(const char *prefix, int n, const char *suffix) {
    return QLatin1String(prefix) + QString::number(n) + QLatin1String(suffix);
}
} // namespace

void UpdateChannelDisplay(Program &program, int n) {
    if (!isValidChannel(n)) return;
    // Channels count from 1 and the array from 0; the check above keeps n - 1 inside it.
    const ChannelReading r = program.state.readings[static_cast<size_t>(n - 1)];
    const ChannelReadoutTexts t = channelReadoutTexts(r);
    Controls &c = program.controls;
    c.setText(channelControl("C", n, "Sensor"), t.current);
    c.setText(channelControl("V", n, "Sensor"), t.voltage);
    c.setText(channelControl("P", n, "Sensor"), t.power);
    c.setText(channelControl("NL", n, "Sensor"), t.noiseLevel);
    c.setText(channelControl("NF", n, "Sensor"), t.noiseFrequency);
    EvaluateChannelVerdict(program, n, r.NoiseLevel, r.Voltage, r.Current);
    // The sums cover every channel, so one new reading changes them too.
    UpdatePowerSummary(program);
}

void EvaluateChannelVerdict(Program &program, int n, uint16_t noiseLevel, float voltage, float current) {
    if (!isValidChannel(n)) return;
    const ChannelThreshold &limits = program.state.settings.threshold(n);
    ShowChannelVerdict(program.controls, n, channelPasses(limits, noiseLevel, voltage, current));
}

void ShowChannelVerdict(Controls &controls, int n, bool pass) {
    const QString name = channelControl("CP", n, "Status");
    controls.setText(name, verdictText(pass));
    controls.setFontColour(name, verdictColour(pass));
}

void MarkAllChannelsFail(Controls &controls) {
    for (int n = 1; n <= ChannelCount; ++n)
        ShowChannelVerdict(controls, n, false);
}

void UpdatePowerSummary(Program &program) {
    const auto texts =
        powerSummaryTexts(computePowerSummary(program.state.readings, program.state.acPowerText));
    // Index 0 fills PSUpower1Label and index 3 fills PSUpower4Label.
    for (size_t i = 0; i < texts.size(); ++i)
        program.controls.setText(QStringLiteral("PSUpower%1Label").arg(i + 1), texts[i]);
}

void ShowEstimatedPower(Program &program, int n) {
    if (!isValidChannel(n)) return;
    program.controls.setText(channelControl("EstPower", n, ""),
                             estimatedPowerText(n, program.state.loads[static_cast<size_t>(n - 1)]));
}

} // namespace korvane
