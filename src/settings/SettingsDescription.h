#pragma once
#include "settings/SettingFields.h"
#include "settings/Settings.h"

namespace korvane {

// Each value of settings.ini (but the PSU record, the transient and the auto-test sections)
// described once: section, key, type (the member it is bound to), written form, the range read
// back, the settings dialog's control and the stand's calibration slot. The file, the dialog,
// its "Default" button and the calibration frames all walk these lists; the default of each
// value is the same list built over defaultSettings().

constexpr int CalibrationSlotCount = 27; // slots 00..26; MT4, FADC, FCPU and FMCK have none
constexpr int MdacSlot = 25;

// Section Stand in file order: M<rail>, C<rail>, MT1..MT4, AREF, FADC, FCPU, FMCK, MDAC.
SettingFields calibrationFields(StandCalibration &calibration);
// Vmin<n>, Vmax<n>, Imax<n>, Nmax<n> of section Tresholds.
SettingFields thresholdFields(ChannelThreshold &threshold, int channel);
// Sections General, Connection, Stand, Graph, Tresholds, Verdicts, Sequence and Database in file order.
SettingFields settingsFields(Settings &settings);

} // namespace korvane
