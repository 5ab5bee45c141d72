/*
 * Supplies the default settings record, the rail names used in calibration keys, and the messages
 * about poll intervals and the database port. defaultSettings fills in what the member
 * initialisers leave at zero, such as colours, calibration and thresholds.
 */
#include "settings/Settings.h"

namespace korvane {

// Index is the colour number less one: the fourteenth entry, 16777215 (white), is Color14, the
// graph background.
std::array<ColourValue, GraphColourCount> defaultGraphColours() {
    return {255,   16747008, 16764672, 13555456, 7586560, 7069440, 65280, 55155, 48788,    55246,
            47838, 28143,    16715023, 16777215, 8388608, 128,     255,   32768, 16711680, 65280,
            55155, 48788,    32896,    32768,    55246,   47838,   28143, 255};
}

std::array<ColourValue, 3> defaultGuiColours() {
    return {15135487, 15132415, 14942207};
}

ChannelThreshold defaultThreshold(int channel) {
    // Multiplied in double and narrowed once: the float product lands one step off the float
    // nearest 3.465 or 12.6, and a reading of exactly the limit would then fail.
    const double nominal = nominalVoltage(channel);
    ChannelThreshold t;
    t.Vmin = static_cast<float>(0.95 * nominal);
    t.Vmax = static_cast<float>(1.05 * nominal);
    t.Imax = 30.0f;
    // Channels 1 to 3 are the 3.3 V, 5 V and 5 V standby rails; the 12 V rails follow from 4.
    t.Nmax = channel <= 3 ? 50 : 120;
    return t;
}

// The result is part of the stored key names, so changing it would make existing calibration
// values read as defaults.
QString calibrationRail(int channel) {
    // "+3.3V" -> "3V3", "+12V1" -> "12V1"
    return QString::fromLatin1(railName(channel)).mid(1).replace(QStringLiteral(".3V"), QStringLiteral("V3"));
}

bool SequenceSettings::includes(TestKind test) const {
    switch (test) {
    case TestKind::Khx:
        return Khx;
    case TestKind::Pfc:
        return Pfc;
    case TestKind::Noise:
        return Noise;
    case TestKind::Stb:
        return Stb;
    }
    // Reached only by a value outside the enumerators above, which counts as not included.
    return false;
}

Settings defaultSettings() {
    Settings s;
    s.GUIColor = defaultGuiColours();
    s.calibration.M.fill(15.916f);
    s.calibration.C.fill(5.7f);
    s.calibration.MT.fill(0.0f);
    s.calibration.AREF = 3.3f;
    s.calibration.FADC = 2;
    s.calibration.FCPU = 18432000;
    s.calibration.FMCK = 48000000;
    s.calibration.MDAC = 0;
    s.Color = defaultGraphColours();
    for (int n = 1; n <= ChannelCount; ++n)
        s.thresholds[static_cast<size_t>(n - 1)] = defaultThreshold(n);
    return s;
}

QString databasePortZeroText(int port) {
    return QStringLiteral("The database server's port must be 1 to 65535; %1 is not a port").arg(port);
}

QString pollIntervalTooShortText(int ms) {
    return QStringLiteral("The polling interval must be at least %1 ms; %2 ms is too short")
        .arg(MinPollIntervalMs)
        .arg(ms);
}

// Both %2 places are filled by the one second arg: 5 gives "GVTimeout=5 ... at least 10 ms, so 10
// ms is used".
QString pollIntervalRaisedText(int ms) {
    return QStringLiteral("GVTimeout=%1 in settings.ini: the polling interval must be at least %2 ms, "
                          "so %2 ms is used")
        .arg(ms)
        .arg(MinPollIntervalMs);
}

} // namespace korvane
