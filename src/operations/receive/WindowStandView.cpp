/*
 * Turns each reply the dispatcher recognises into changes of the program's records and of the
 * window's controls. ReceiveText builds one view per chunk, and the view holds nothing but the
 * program reference, so whatever must outlast a chunk goes into ProgramState. Power, mains and
 * error replies also go to the unit's record, and test points go through StorePoint with a mask of
 * the fields they carry. A log replay arrives through these same calls, with LogReplay putting the
 * link's own state back afterwards.
 */
#include "operations/receive/WindowStandView.h"

#include "core/ControlNames.h"
#include "core/FormatFixed.h"
#include "operations/autotest/TestRuns.h"
#include "operations/link/StandLink.h"
#include "operations/measure/ChannelDisplay.h"
#include "operations/sequence/TestUnit.h"
#include "operations/unit/UnitUnderTest.h"

namespace korvane {

namespace {

QString number(int64_t v) {
    return QString::number(v);
}

} // namespace

// The stand counts as connected only once its greeting arrives. During a replay the log's greeting
// sets the same flag and labels; LogReplay::finish restores the flag and calls ShowConnection.
void WindowStandView::standConnected(QByteArrayView greeting) {
    p_.state.link.StandConnected = true;
    Controls &c = p_.controls;
    c.setEnabled(names::bConnect, false);
    c.setEnabled(names::bDisconnect, true);
    c.setTimer(names::GVTimer, p_.state.settings.GVTimeout, true);
    c.setText(names::ConnectInfoLabel, QStringLiteral("Connected"));
    c.setFontColour(names::ConnectInfoLabel, Green);
    // Kept as the raw bytes; the report decodes them as Latin-1 when it is made.
    p_.state.standText = greeting.toByteArray();
    c.setStatusText(QString::fromLatin1(greeting));
}

void WindowStandView::standError(QByteArrayView code) {
    // The unit is told of every code, "0" included. The label compares text, not a number, so only
    // exactly "0" reads as no errors.
    UnitStandError(p_.state.unit, code);
    p_.controls.setText(names::standErrorLabel, code == "0"
                                                    ? QStringLiteral("No errors")
                                                    : QStringLiteral("Error #") + QString::fromLatin1(code));
}

void WindowStandView::fanSpeeds(uint16_t fan1Rpm, uint16_t fan2Rpm) {
    p_.controls.setText(names::FANLabel1, QStringLiteral("FAN1 speed, RPM: ") + number(fan1Rpm));
    p_.controls.setText(names::FANLabel2, QStringLiteral("FAN2 speed, RPM: ") + number(fan2Rpm));
}

void WindowStandView::powerGoodOn(uint16_t ms, bool psuOn) {
    // Only a reply flagged psuOn turns the status to ON and starts the run time again from zero.
    // Without the flag, the PWR_OK time is still recorded and the sequence still told.
    if (psuOn) {
        p_.controls.setText(names::PSUStatusLabel, QStringLiteral("Status: ON"));
        p_.controls.setFontColour(names::PSUStatusLabel, Green);
        p_.state.psuRunSeconds = 0;
        p_.controls.setTimer(names::PSUOnTimer, 1000, true);
    }
    UnitPowerGood(p_.state.unit, true, ms);
    p_.controls.setText(names::PWRONLabel, QStringLiteral("PWR_OK ON, ms: ") + number(ms));
    SequencePowerGood(p_, true);
}

void WindowStandView::powerGoodOff(uint16_t ms) {
    p_.controls.setText(names::PSUStatusLabel, QStringLiteral("Status: OFF"));
    p_.controls.setFontColour(names::PSUStatusLabel, Black);
    // Only the timer stops here: psuRunSeconds keeps its count until the next powerGoodOn with
    // psuOn zeroes it.
    p_.controls.setTimer(names::PSUOnTimer, 1000, false);
    UnitPowerGood(p_.state.unit, false, ms);
    p_.controls.setText(names::PWROFFLabel, QStringLiteral("PWR_OK OFF, ms: ") + number(ms));
    SequencePowerGood(p_, false);
}

void WindowStandView::channelReading(int channel, const ChannelFields &fields) {
    // Channels count from 1 and the array from 0, so channel 1 is readings[0]. The caller must
    // pass a valid channel: 0 would wrap to a huge index.
    ChannelReading &r = p_.state.readings[static_cast<size_t>(channel - 1)];
    if (fields.voltage) r.Voltage = *fields.voltage;
    if (fields.current) r.Current = *fields.current;
    if (fields.noiseLevel) r.NoiseLevel = *fields.noiseLevel;
    // The noise frequency completes a reading. A reply without it updates the record but leaves
    // the display alone, and fields that are absent keep their earlier values.
    if (!fields.noiseFrequency) return;
    r.NoiseFrequency = *fields.noiseFrequency;
    UpdateChannelDisplay(p_, channel);
}

// The minus sign is part of the caption, so volts is taken as a magnitude.
void WindowStandView::minus12Voltage(float volts) {
    p_.controls.setText(names::AuxSensor1,
                        QStringLiteral("-12V voltage: -") + FormatFixed(volts, 7, 3) + QStringLiteral(" V"));
}

void WindowStandView::standbyVoltage(float volts) {
    p_.controls.setText(names::AuxSensor2,
                        QStringLiteral("5Vstb voltage: ") + FormatFixed(volts, 7, 3) + QStringLiteral(" V"));
}

void WindowStandView::temperatures(const std::array<float, 4> &celsius) {
    for (int n = 1; n <= 4; ++n)
        p_.controls.setText(names::temperatureLabel(n),
                            QStringLiteral("T%1, °C: ").arg(n) +
                                FormatFixed(celsius[static_cast<size_t>(n - 1)], 3, 1));
}

void WindowStandView::mains(QByteArrayView volts, QByteArrayView amps, QByteArrayView hertz,
                            QByteArrayView watts) {
    // The mains fields stay text as the stand sent them, so the labels show its own digits. The
    // power is also kept in the state, and the unit is given the voltage.
    p_.state.acPowerText = watts.toByteArray();
    UnitMainsSeen(p_.state.unit, volts);
    const auto show = [&](QLatin1StringView name, const char *caption, QByteArrayView field,
                          const char *unit) {
        p_.controls.setText(name, QLatin1String(caption) + QString::fromLatin1(field) + QLatin1String(unit));
    };
    show(names::ACVLabel, "Voltage: ", volts, " V");
    show(names::ACCLabel, "Current: ", amps, " A");
    show(names::ACFLabel, "Frequency: ", hertz, " Hz");
    show(names::ACPLabel, "Power: ", watts, " W");
}

// Start and end replies switch the run, its buttons and, at the end, the graphs; the unit's run
// follows the start and the points stored.
void WindowStandView::testStarted(TestKind test) {
    // A late answer to a start the program gave up starts nothing, in the unit either.
    if (p_.state.tests.answersAbandonedStart(test)) return;
    // The unit's run first, so whoever hears of the start finds it.
    UnitRunStarted(p_.state, test);
    TestStartReplied(p_.state, p_.controls, test);
}

void WindowStandView::testEnded(TestKind test) {
    TestEndReplied(p_.state, p_.controls, test);
}

void WindowStandView::khxPoint(int n, std::span<const VoltsAmps> channels) {
    // Points are numbered from 0 along the rows: if GridColumns were 10, point 23 would be row 2,
    // column 3.
    const int row = n / GridColumns, column = n % GridColumns;
    // The mask is made from the number of channels in this reply, and the callback writes just
    // those channels; with three, channels 1 to 3 are written.
    StorePoint(p_.state, TestKind::Khx, n, channelsMask(int(channels.size())), [&](TestResultStore &store) {
        for (size_t k = 0; k < channels.size(); ++k)
            store.khx(static_cast<int>(k) + 1, row, column) = KhxPoint{channels[k].volts, channels[k].amps};
    });
}

void WindowStandView::noisePoint(int n, std::span<const uint16_t> millivolts) {
    const int row = n / GridColumns, column = n % GridColumns;
    StorePoint(p_.state, TestKind::Noise, n, channelsMask(int(millivolts.size())),
               [&](TestResultStore &store) {
                   for (size_t k = 0; k < millivolts.size(); ++k)
                       store.noise(static_cast<int>(k) + 1, row, column) = millivolts[k];
               });
}

// This test has no grid: k indexes the results directly. Both values always come together, hence
// AllFields.
void WindowStandView::stbPoint(int k, VoltsAmps point) {
    StorePoint(p_.state, TestKind::Stb, k, AllFields, [&](TestResultStore &store) {
        store.StbResults[static_cast<size_t>(k)] = StbPoint{point.volts, point.amps};
    });
}

void WindowStandView::pfcPoint(int k, const PfcFields &fields) {
    // The power factor is in every PFC reply and the rest are optional. A reply with efficiency
    // and FAN1 only gives PowerFactor, Efficiency and Fan1 in the mask, and the stored temperature
    // and FAN2 speed are not touched.
    FieldMask mask = pfcField::PowerFactor;
    if (fields.efficiency) mask |= pfcField::Efficiency;
    if (fields.temperature) mask |= pfcField::Temperature;
    if (fields.fan1Rpm) mask |= pfcField::Fan1;
    if (fields.fan2Rpm) mask |= pfcField::Fan2;
    StorePoint(p_.state, TestKind::Pfc, k, mask, [&](TestResultStore &store) {
        // One reply is split over two arrays that share the index k, so the two entries belong to
        // the same point.
        PfcPoint &pfc = store.PfcResults[static_cast<size_t>(k)];
        FanTempPoint &fan = store.FanTempResults[static_cast<size_t>(k)];
        pfc.PowerFactor = fields.powerFactor;
        if (fields.efficiency) pfc.Efficiency = *fields.efficiency;
        if (fields.temperature) fan.Temperature = *fields.temperature;
        if (fields.fan1Rpm) fan.Fan1Rpm = *fields.fan1Rpm;
        if (fields.fan2Rpm) fan.Fan2Rpm = *fields.fan2Rpm;
    });
}

void WindowStandView::testPointArrived(TestKind test) {
    TestPointArrived(p_.state, p_.controls, test);
}

// The window handles what is pending after every frame, so a long burst keeps it answering.
void WindowStandView::frameHandled(const QByteArray &closingLine) {
    WriteLogLine(p_.state, closingLine);
    p_.controls.appendDebugLine(QString::fromLatin1(closingLine));
    // Comes last, after the frame is logged. Clicks and timers can run inside this call, so state
    // may change between two frames of one chunk; LogReplay defers a cancel made here until its
    // chunk is done.
    p_.controls.processEvents();
}

} // namespace korvane
