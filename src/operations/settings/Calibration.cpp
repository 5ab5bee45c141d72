#include "operations/settings/Calibration.h"

#include "core/FormatFixed.h"
#include "operations/link/StandLink.h"

#include <charconv>
#include <cmath>

namespace korvane {

namespace {

constexpr uint32_t FrameGapMs = 50;

// "0" in front up to four characters; longer texts stay whole.
QByteArray zeroFill(const QByteArray &text) {
    return text.rightJustified(4, '0');
}

QByteArray slotField(int slot) {
    return QByteArray::number(slot).rightJustified(2, '0');
}

// The wire has no sign: a negative (or non-finite) value from a hand-edited file goes out as 0.
double sendable(float value) {
    return std::isfinite(value) && value > 0 ? static_cast<double>(value) : 0.0;
}

} // namespace

QByteArray calibrationFrame(int slot, float value) {
    // Fixed notation straight from the binary value: exact rounding at any magnitude.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, sendable(value), std::chars_format::fixed, 3).ptr;
    const QByteArray text(buf, end - buf);
    const qsizetype point = text.indexOf('.');
    return "!STR;" + slotField(slot) + ';' + zeroFill(text.left(point)) + ';' +
           zeroFill(text.mid(point + 1)) + ";#";
}

QByteArray mdacFrame(uint8_t mdac) {
    return "!STR;" + slotField(MdacSlot) + ';' + zeroFill(QByteArray::number(mdac)) + ";0000;#";
}

QList<QByteArray> calibrationFrames(const StandCalibration &c) {
    StandCalibration copy = c;
    QList<QByteArray> frames(CalibrationSlotCount);
    for (const SettingField &field : calibrationFields(copy)) {
        if (field.slot < 0) continue;
        if (const auto *mdac = std::get_if<uint8_t *>(&field.value))
            frames[field.slot] = mdacFrame(**mdac);
        else
            frames[field.slot] = calibrationFrame(field.slot, *std::get<float *>(field.value));
    }
    return frames;
}

QByteArray loadRatioFrame(float lvRatio) {
    const QByteArray percent = FormatFixed(sendable(lvRatio) * 100, 7, 0).toLatin1();
    return "!SLC;" + percent.rightJustified(3, '0') + ";#";
}

void SendCalibration(Program &program) {
    for (const QByteArray &frame : calibrationFrames(program.state.settings.calibration)) {
        SendCommand(program, frame);
        program.controls.wait(FrameGapMs);
    }
}

void SendLoadRatio(Program &program) {
    SendCommand(program, loadRatioFrame(program.state.settings.LVRatio));
}

} // namespace korvane
