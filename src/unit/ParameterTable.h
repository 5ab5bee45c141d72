#pragma once
#include "core/TestKind.h"
#include "settings/SettingFields.h"
#include "settings/Settings.h"
#include "unit/TestParameters.h"

#include <QLatin1StringView>
#include <array>
#include <cstdint>
#include <span>

namespace korvane {

// The seven auto-test parameters, each stated once: the box that shows it (ATEdit<box>), its key
// in section ATS, its column in the results database's runs, the settings member that keeps it
// and the member of a run's parameters.
struct ParameterRow {
    int box;
    QLatin1StringView key;
    QLatin1StringView column;
    uint16_t AutoTestLimits::*setting;
    uint16_t TestParameters::*parameter;
};

// In box order, ATEdit1..ATEdit7.
inline constexpr std::array<ParameterRow, 7> ParameterRows{{
    {1, QLatin1StringView("l_max_power"), QLatin1StringView("low_power"), &AutoTestLimits::l_max_power,
     &TestParameters::lowPower},
    {2, QLatin1StringView("h_max_power"), QLatin1StringView("high_power"), &AutoTestLimits::h_max_power,
     &TestParameters::highPower},
    {3, QLatin1StringView("t_max_power"), QLatin1StringView("total_power"), &AutoTestLimits::t_max_power,
     &TestParameters::totalPower},
    {4, QLatin1StringView("rails_12V"), QLatin1StringView("rails"), &AutoTestLimits::rails_12V,
     &TestParameters::rails},
    {5, QLatin1StringView("psu_type"), QLatin1StringView("psu_type"), &AutoTestLimits::psu_type,
     &TestParameters::psuType},
    {6, QLatin1StringView("steps"), QLatin1StringView("steps"), &AutoTestLimits::steps,
     &TestParameters::steps},
    {7, QLatin1StringView("power_5vstb"), QLatin1StringView("stb_power"), &AutoTestLimits::power_5vstb,
     &TestParameters::stbPower},
}};

// Section ATS in box order.
SettingFields autoTestFields(AutoTestLimits &limits);

// A start command's fields after its tag: four digits padded with zeros, or one character.
enum class FieldForm { FourDigit, OneChar };
struct StartField {
    const ParameterRow *row;
    FieldForm form;
};
struct StartLayout {
    const char *tag;
    std::span<const StartField> fields; // also the order in which the boxes are checked
};

// What the stand's start command of each test carries, in frame order.
const StartLayout &startLayout(TestKind test);

} // namespace korvane
