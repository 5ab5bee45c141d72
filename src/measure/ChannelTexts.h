#pragma once
#include "measure/ChannelReadings.h"
#include "settings/Settings.h"

#include <QByteArrayView>
#include <QString>
#include <array>

namespace korvane {

// The five readout captions of one channel.
struct ChannelReadoutTexts {
    QString current, voltage, power, noiseLevel, noiseFrequency;
};
ChannelReadoutTexts channelReadoutTexts(const ChannelReading &reading);

// Equality with a limit passes; there is no lower limit on the current; the frequency plays no part.
bool channelPasses(const ChannelThreshold &limits, uint16_t noiseLevel, float voltage, float current);
QString verdictText(bool pass);
ColourValue verdictColour(bool pass);

// Output box sums, taken from the readings rather than the rounded labels.
struct PowerSummary {
    float low = 0;  // channels 1..3
    float high = 0; // channels 4..11
    float total = 0;
    double efficiency = 0; // percent; 0 without a usable AC power
};
PowerSummary computePowerSummary(const ChannelReadings &readings, QByteArrayView acPowerText);
// Captions of PSUpower1Label..PSUpower4Label in that order.
std::array<QString, 4> powerSummaryTexts(const PowerSummary &summary);

// Set load current times the channel's nominal voltage (never the measured one).
QString estimatedPowerText(int channel, uint8_t current);

} // namespace korvane
