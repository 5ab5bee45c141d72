#pragma once
#include "program/Program.h"
#include "settings/SettingsDescription.h"

#include <QByteArray>
#include <QList>

namespace korvane {

// "!STR;<slot>;<whole part>;<thousandths>;#" for a float value of a slot.
QByteArray calibrationFrame(int slot, float value);
// "!STR;25;000<MDAC>;0000;#"
QByteArray mdacFrame(uint8_t mdac);
// The 27 frames in slot order, each value to the slot its description names.
QList<QByteArray> calibrationFrames(const StandCalibration &calibration);
// "!SLC;<LVRatio x 100, at least three digits>;#"
QByteArray loadRatioFrame(float lvRatio);

// Each frame through SendCommand followed by a 50 ms wait that keeps the window alive.
void SendCalibration(Program &program);
void SendLoadRatio(Program &program);

} // namespace korvane
