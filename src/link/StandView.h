#pragma once
#include "core/TestKind.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

// Fields of a reply that are stored one by one: each is present only when it and every field
// before it converted, so a cut-short reply keeps what came before the first bad field.
struct ChannelFields { // "!VC" of a channel 1..11
    std::optional<float> voltage;
    std::optional<float> current;
    std::optional<uint16_t> noiseLevel;
    std::optional<uint16_t> noiseFrequency;
};
struct PfcFields { // "!FAM" of a step whose power factor converted
    uint8_t powerFactor = 0;
    std::optional<uint8_t> efficiency;
    std::optional<float> temperature;
    std::optional<uint16_t> fan1Rpm;
    std::optional<uint16_t> fan2Rpm;
};
struct VoltsAmps {
    float volts = 0;
    float amps = 0;
};

// What the stand's replies change, as the reply dispatcher reads them from the wire: the program
// implements it over its records and window, tests record the calls. Values are range-checked
// already; a frame refused whole makes no call but frameHandled.
class StandView {
public:
    virtual ~StandView() = default;

    virtual void standConnected(QByteArrayView greeting) = 0; // "!REP"
    virtual void standError(QByteArrayView code) = 0;         // "!ERR", "0" for none
    virtual void fanSpeeds(uint16_t fan1Rpm, uint16_t fan2Rpm) = 0;
    // PWR_OK came up after ms; within the stand's limit the PSU counts as switched on.
    virtual void powerGoodOn(uint16_t ms, bool psuOn) = 0;
    virtual void powerGoodOff(uint16_t ms) = 0;
    // Shown once all four fields arrived; before that the ones that did are only stored.
    virtual void channelReading(int channel, const ChannelFields &fields) = 0;
    virtual void minus12Voltage(float volts) = 0; // magnitude, as the stand sends it
    virtual void standbyVoltage(float volts) = 0;
    virtual void temperatures(const std::array<float, 4> &celsius) = 0;
    // Mains as received, text unchanged.
    virtual void mains(QByteArrayView volts, QByteArrayView amps, QByteArrayView hertz,
                       QByteArrayView watts) = 0;

    virtual void testStarted(TestKind test) = 0; // "!AT", "!NTS", "!FAMS"
    virtual void testEnded(TestKind test) = 0;   // "!ATE", "!NTE", "!STE", "!FAE"
    // Points that converted, grid point n or series step k: channels from 1 up to the first
    // that did not convert (never empty).
    virtual void khxPoint(int n, std::span<const VoltsAmps> channels) = 0;
    virtual void noisePoint(int n, std::span<const uint16_t> millivolts) = 0;
    virtual void stbPoint(int k, VoltsAmps point) = 0;
    virtual void pfcPoint(int k, const PfcFields &fields) = 0;
    // After a test's point reply in range, stored or not: its run is alive.
    virtual void testPointArrived(TestKind test) = 0;

    // Last of every frame: its closing line ("Executed: ...", "Unknown command: ...").
    virtual void frameHandled(const QByteArray &closingLine) = 0;
};

} // namespace korvane
