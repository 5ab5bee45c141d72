/*
 * Computes the texts, verdicts and sums shown for the channels from the values passed in, without
 * touching controls or program state. Power is current times voltage: the measured voltage for
 * readouts and sums, the nominal one for the estimate. The summary is built as numbers first and
 * turned into captions in a separate step.
 */
#include "measure/ChannelTexts.h"

#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "core/Rounding.h"

namespace korvane {

ChannelReadoutTexts channelReadoutTexts(const ChannelReading &r) {
    const float power = r.Current * r.Voltage;
    return {
        FormatFixed(r.Current, 7, 2) + QStringLiteral(" A"),
        FormatFixed(r.Voltage, 7, 3) + QStringLiteral(" V"),
        FormatFixed(power, 7, 2) + QStringLiteral(" W"),
        QString::number(r.NoiseLevel) + QStringLiteral(" mV"),
        QString::number(r.NoiseFrequency) + QStringLiteral(" kHz"),
    };
}

bool channelPasses(const ChannelThreshold &limits, uint16_t noiseLevel, float voltage, float current) {
    // A NaN voltage or current fails, because every comparison with NaN is false.
    return limits.Vmin <= voltage && voltage <= limits.Vmax && current <= limits.Imax &&
           noiseLevel <= limits.Nmax;
}

QString verdictText(bool pass) {
    return pass ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}
ColourValue verdictColour(bool pass) {
    return pass ? Green : Red;
}

PowerSummary computePowerSummary(const ChannelReadings &readings, QByteArrayView acPowerText) {
    PowerSummary s;
    for (int n = 1; n <= ChannelCount; ++n) {
        const ChannelReading &r = readings[static_cast<size_t>(n - 1)];
        (isHighVoltageChannel(n) ? s.high : s.low) += r.Current * r.Voltage;
    }
    s.total = s.low + s.high;
    const std::optional<double> ac = parseReal(acPowerText);
    // A missing, unreadable or zero AC power leaves efficiency at its initial 0 and avoids a
    // division by zero. With 450 W out and 500 W in, the result is 90.
    if (ac && *ac != 0) s.efficiency = s.total / *ac * 100;
    return s;
}

std::array<QString, 4> powerSummaryTexts(const PowerSummary &s) {
    const auto watts = [](float p) { return QString::number(ceilToInt(p)) + QStringLiteral(" W"); };
    return {
        QStringLiteral("Low voltage power: ") + watts(s.low),
        QStringLiteral("High voltage power: ") + watts(s.high),
        QStringLiteral("Total power: ") + watts(s.total),
        QStringLiteral("Efficiency: ") + FormatFixed(s.efficiency, 7, 2) + QStringLiteral(" %"),
    };
}

QString estimatedPowerText(int channel, uint8_t current) {
    return FormatFixed(current * nominalVoltage(channel), 7, 2) + QStringLiteral(" W");
}

} // namespace korvane
