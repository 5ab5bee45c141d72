#pragma once
#include "platform/IniFile.h"

#include <QString>
#include <cstdint>
#include <variant>
#include <vector>

namespace korvane {

// One key of an INI section bound to the value it holds in memory. Lists of fields built
// twice, over the live record and over a record of defaults, give each key its default.
struct SettingField {
    enum class Form { Plain, FixedFloat, GeneralFloat };
    using Value = std::variant<bool *, float *, uint8_t *, uint16_t *, int32_t *, uint32_t *, QString *>;

    QString section;
    QString key;
    Value value;
    Form form = Form::Plain;
    // Integers outside this range read as the default; the range of the value's width when unset.
    int64_t min = 0;
    int64_t max = -1;
    int maxLength = 0; // texts longer than this are cut; 0 for no limit
};
using SettingFields = std::vector<SettingField>;

// Reads every field with the matching field of defaults as its default (same list built on defaults).
void readFields(const IniFile &ini, const SettingFields &fields, const SettingFields &defaults);
void writeFields(IniFile &ini, const SettingFields &fields);

// The written forms of numbers in settings files.
QString generalFloatText(float value); // 15 significant digits, no trailing zeros: 30, 3.13499999046326

} // namespace korvane
