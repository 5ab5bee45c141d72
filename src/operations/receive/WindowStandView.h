#pragma once
#include "link/StandView.h"
#include "program/Program.h"
#include "unit/UnitRuns.h"

namespace korvane {

// The stand's replies as the program takes them: into its records (readings, result store, the
// unit's runs, the running tests) and onto the window through its controls.
class WindowStandView : public StandView {
public:
    explicit WindowStandView(Program &program) : p_(program) {}

    void standConnected(QByteArrayView greeting) override;
    void standError(QByteArrayView code) override;
    void fanSpeeds(uint16_t fan1Rpm, uint16_t fan2Rpm) override;
    // psuOn tells whether the reply also means the PSU was switched on; ms is recorded in both
    // cases.
    void powerGoodOn(uint16_t ms, bool psuOn) override;
    void powerGoodOff(uint16_t ms) override;
    void channelReading(int channel, const ChannelFields &fields) override;
    void minus12Voltage(float volts) override;
    void standbyVoltage(float volts) override;
    void temperatures(const std::array<float, 4> &celsius) override;
    void mains(QByteArrayView volts, QByteArrayView amps, QByteArrayView hertz,
               QByteArrayView watts) override;
    void testStarted(TestKind test) override;
    void testEnded(TestKind test) override;
    void khxPoint(int n, std::span<const VoltsAmps> channels) override;
    void noisePoint(int n, std::span<const uint16_t> millivolts) override;
    void stbPoint(int k, VoltsAmps point) override;
    void pfcPoint(int k, const PfcFields &fields) override;
    void testPointArrived(TestKind test) override;
    void frameHandled(const QByteArray &closingLine) override;

private:
    // Not owned: the program must outlive the view.
    Program &p_;
};

} // namespace korvane
