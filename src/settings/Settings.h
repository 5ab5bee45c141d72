#pragma once
#include "core/Channels.h"
#include "core/Colour.h"
#include "core/TestKind.h"
#include "settings/DatabaseSettings.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

constexpr int GraphColourCount = 28;
constexpr int BackgroundColour = 14; // Color14: graph background
constexpr int DotShapeCount = 3;     // Rectangle, Circuit, Rhombus
constexpr int MinDotSize = 1;        // DotWidth and DotHeight, pixels
constexpr int MaxDotSize = 9;
// Shortest poll interval the settings dialog takes: a QTimer of 0 never polls, and a few
// milliseconds would flood the line faster than the stand answers.
constexpr uint16_t MinPollIntervalMs = 10;

struct StandCalibration {
    std::array<float, ChannelCount> M{}; // M3V3, M5V, M5Vstb, M12V1..M12V8
    std::array<float, ChannelCount> C{}; // C3V3, C5V, C5Vstb, C12V1..C12V8
    std::array<float, 4> MT{};           // MT1..MT4
    float AREF = 0;
    int32_t FADC = 0;
    int32_t FCPU = 0;
    int32_t FMCK = 0;
    uint8_t MDAC = 0;
};

struct ChannelThreshold {
    float Vmin = 0;
    float Vmax = 0;
    float Imax = 0;
    uint16_t Nmax = 0;
};

// Mirrors the seven auto-test boxes ATEdit1..ATEdit7 (section ATS).
struct AutoTestLimits {
    uint16_t l_max_power = 200;
    uint16_t h_max_power = 1200;
    uint16_t t_max_power = 1400;
    uint16_t rails_12V = 2;
    uint16_t psu_type = 0;
    uint16_t steps = 200;
    uint16_t power_5vstb = 50;
};

// Limits of the unit checks that the channel thresholds do not cover (section Verdicts).
struct VerdictLimits {
    uint16_t PwrOkDelayMin = 100; // ms from switch-on to PWR_OK ("!TN")
    uint16_t PwrOkDelayMax = 500;
    uint16_t HoldUpMin = 16;      // ms of PWR_OK after switch-off ("!TF")
    float MinPowerFactor = 0.90f; // at 50 % load
    bool RequireSwitching = true; // without PWR_OK reports a unit is INCOMPLETE
};

// What "Test Unit" runs (section Sequence): the tests in their fixed order, each on or off.
struct SequenceSettings {
    bool Khx = true;
    bool Pfc = true;
    bool Noise = true;
    bool Stb = true;
    bool StopOnFail = false; // no further tests once one fails
    bool AutoRecord = true;  // record the unit when the sequence ends

    // Whether the test runs, and so is required of the unit.
    bool includes(TestKind test) const;
};

struct TransientChannel {
    uint8_t Current = 0;
    uint16_t Interval = 0;
    bool Enabled = false;
};
using TransientSettings = std::array<TransientChannel, ChannelCount>; // index = channel - 1

// Every value of settings.ini except the PSU record; defaults are the member initialisers
// set by defaultSettings().
struct Settings {
    // General
    bool WriteLog = false;
    bool LogSentFrames = true;  // "Sent: " lines in the traffic log, so a replay knows each run's start
    bool LogUnitEntries = true; // "Unit begins:" and "Unit recorded:" lines, so a replay knows each unit
    float LVRatio = 0.8f;
    uint16_t GVTimeout = 100;
    uint16_t TestIdleTimeout = 30; // seconds without a test's frames that end its run; 0 never
    QString Operator;              // who tests, for the unit report
    std::array<ColourValue, 3> GUIColor{};
    // Connection
    uint8_t Port = 1;
    int32_t Speed = 115200;
    uint8_t DataBits = 8;
    QString Parity = "none";
    QString StopBits = "1";
    QString Hanshaking = "none";
    QString Device; // overrides Port when not empty (a path such as /dev/ttyUSB0)
    // Stand
    StandCalibration calibration;
    // Graph
    uint8_t DotShape = 0;
    uint8_t DotWidth = 5;
    uint8_t DotHeight = 5;
    std::array<ColourValue, GraphColourCount> Color{}; // Color1..Color28 at index 0..27
    // Tresholds, index = channel - 1
    std::array<ChannelThreshold, ChannelCount> thresholds{};
    // ATS
    AutoTestLimits autoTest;
    // Verdicts
    VerdictLimits verdicts;
    // Sequence
    SequenceSettings sequence;
    // Database
    DatabaseSettings database;

    ColourValue graphColour(int number) const { return Color[static_cast<size_t>(number - 1)]; }
    const ChannelThreshold &threshold(int channel) const {
        return thresholds[static_cast<size_t>(channel - 1)];
    }
};

Settings defaultSettings();
std::array<ColourValue, GraphColourCount> defaultGraphColours();
std::array<ColourValue, 3> defaultGuiColours();
ChannelThreshold defaultThreshold(int channel);
// The settings dialog's refusal of a poll interval below MinPollIntervalMs.
QString pollIntervalTooShortText(int ms);
// The settings dialog's refusal of port 0 for the database server.
QString databasePortZeroText(int port);
// Start-up's word on a poll interval below it in settings.ini, which is read as the least.
QString pollIntervalRaisedText(int ms);
// Rail part of the calibration keys and edits of a channel: "3V3", "5V", "5Vstb", "12V1".."12V8".
QString calibrationRail(int channel);

} // namespace korvane
