/*
 * Binds the shared parameter rows to their two uses: the settings entries of section ATS and the
 * field layouts of the start commands. Both go through the same rows, so a parameter keeps one
 * box, key and member wherever it appears. The layouts hold pointers and spans into constant
 * tables, so a returned layout stays valid for the whole run.
 */
#include "unit/ParameterTable.h"

namespace korvane {

namespace {

// Boxes count from 1 and the array from 0: row(3) is ParameterRows[2], t_max_power.
constexpr const ParameterRow *row(int box) {
    return &ParameterRows[static_cast<size_t>(box - 1)];
}

constexpr StartField GridFields[] = {{row(1), FieldForm::FourDigit},
                                     {row(2), FieldForm::FourDigit},
                                     {row(3), FieldForm::FourDigit},
                                     {row(4), FieldForm::OneChar},
                                     {row(5), FieldForm::OneChar}};
// Position in the frame is what gives a number its meaning. Here the powers run total, high, low,
// the reverse of the grid tests, so reordering entries changes what is sent and parsed.
constexpr StartField PfcFields[] = {{row(6), FieldForm::FourDigit},
                                    {row(3), FieldForm::FourDigit},
                                    {row(2), FieldForm::FourDigit},
                                    {row(1), FieldForm::FourDigit},
                                    {row(5), FieldForm::OneChar}};
constexpr StartField StbFields[] = {{row(7), FieldForm::FourDigit}, {row(6), FieldForm::FourDigit}};

} // namespace

SettingFields autoTestFields(AutoTestLimits &limits) {
    SettingFields fields;
    // Each entry points into the caller's limits, which must outlive the list.
    for (const ParameterRow &row : ParameterRows)
        fields.push_back({QStringLiteral("ATS"), row.key, &(limits.*row.setting)});
    return fields;
}

const StartLayout &startLayout(TestKind test) {
    // Indexed by the test's numeric value, so the entries must stand in the order of TestKind.
    static const std::array<StartLayout, TestKindCount> layouts{{
        {"!ATS", GridFields},
        {"!FAMC", PfcFields},
        {"!NTS", GridFields},
        {"!STS", StbFields},
    }};
    return layouts[static_cast<size_t>(test)];
}

} // namespace korvane
