/*
 * Converts settings between their written text and typed values in memory. Each field points at
 * its value through a variant, and the pointed-to type selects the conversion. Reading takes two
 * lists built alike, one over the live record and one over defaults, so a missing key or
 * unconvertible number gets the default at the same index. refusalOf applies similar tests to
 * typed text and stores nothing.
 */
#include "settings/SettingFields.h"

#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "settings/PsuProperties.h"

#include <cmath>
#include <limits>

namespace korvane {

namespace {

// The file keeps no blanks at a value's end, so a cut that ends in one drops them at once:
// otherwise the text would change at the next save and load. Half a surrogate pair has no
// UTF-8 form, so a cut through a pair drops the whole character.
template <typename T>
void readInteger(const QString &text, const SettingField &field, T *target, T fallback) {
    // 64 bits hold the limits of every integer type in the variant, uint32_t included, so one
    // comparison serves them all.
    int64_t min = std::numeric_limits<T>::min(), max = std::numeric_limits<T>::max();
    // A max below min, as in the initial 0 and -1, means no range was set and the type's own
    // limits stay. With 1..9 set, "12" reads as the fallback; it is not clamped to 9.
    if (field.max >= field.min) min = field.min, max = field.max;
    const auto parsed = parseInt32(text.toUtf8());
    *target = parsed && *parsed >= min && *parsed <= max ? static_cast<T>(*parsed) : fallback;
}

template <typename T> QString integerRefusal(const QString &text, const SettingField &field) {
    int64_t min = std::numeric_limits<T>::min(), max = std::numeric_limits<T>::max();
    if (field.max >= field.min) min = field.min, max = field.max;
    const auto parsed = parseInt32(text.toUtf8());
    if (!parsed) return QStringLiteral("\"%1\" is not a whole number").arg(text);
    // This test comes before the range test so that the more specific message wins. The database
    // port has least 1 and range 1..65535: 0 fails both and gets refuseBelow's text, while 70000
    // gets "outside 1..65535".
    if (*parsed < field.dialog.least)
        return field.dialog.refuseBelow
                   ? field.dialog.refuseBelow(*parsed)
                   : QStringLiteral("%1 is below %2").arg(*parsed).arg(field.dialog.least);
    if (*parsed < min || *parsed > max)
        return QStringLiteral("%1 is outside %2..%3").arg(*parsed).arg(min).arg(max);
    return {};
}

} // namespace

void readFieldText(const QString &text, const SettingField &field, const SettingField &fallback) {
    std::visit(
        [&](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            // Both lists must hold the same type at this index: std::get throws
            // std::bad_variant_access otherwise.
            const T def = *std::get<T *>(fallback.value);
            if constexpr (std::is_same_v<T, QString>) {
                *target = field.maxLength > 0 ? cutPsuText(text, field.maxLength) : text;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Reading is looser than refusalOf: "2" reads as true here, but the dialog's check
                // takes just "0" and "1".
                const auto parsed = parseInt32(text.toUtf8());
                *target = parsed ? *parsed != 0 : def;
            } else if constexpr (std::is_same_v<T, float>) {
                const auto parsed = parseReal(text.toUtf8());
                // The finite test below follows the narrowing, so a number too large for a float
                // also ends as the default.
                const float value = parsed ? static_cast<float>(*parsed) : def;
                *target = std::isfinite(value) ? value : def;
            } else {
                readInteger(text, field, target, def);
            }
        },
        field.value);
}

namespace {

QString writtenText(const SettingField &field) {
    return std::visit(
        [&](auto *source) -> QString {
            using T = std::remove_pointer_t<decltype(source)>;
            if constexpr (std::is_same_v<T, QString>) {
                return field.maxLength > 0 ? source->left(field.maxLength) : *source;
            } else if constexpr (std::is_same_v<T, bool>) {
                return *source ? QStringLiteral("1") : QStringLiteral("0");
            } else if constexpr (std::is_same_v<T, float>) {
                // Only GeneralFloat is told apart; Plain and FixedFloat floats are written alike,
                // with three decimals.
                return field.form == SettingField::Form::GeneralFloat ? generalFloatText(*source)
                                                                      : FormatFixed(*source, 7, 3);
            } else {
                return QString::number(*source);
            }
        },
        field.value);
}

void resetToDefault(const SettingField &field, const SettingField &fallback) {
    std::visit([&](auto *target) { *target = *std::get<decltype(target)>(fallback.value); }, field.value);
}

} // namespace

// A float needs at most 9 significant digits to survive a round trip, so 15 lose nothing.
QString generalFloatText(float value) {
    return QString::number(static_cast<double>(value), 'g', 15);
}

// The lists are paired by index alone, with no comparison of keys, so defaults must have the same
// fields in the same order as fields.
void readFields(const IniFile &ini, const SettingFields &fields, const SettingFields &defaults) {
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto text = ini.value(fields[i].section, fields[i].key);
        if (text)
            readFieldText(*text, fields[i], defaults[i]);
        else
            resetToDefault(fields[i], defaults[i]);
    }
}

QString fieldText(const SettingField &field) {
    return writtenText(field);
}

QString refusalOf(const SettingField &field, const QString &text) {
    return std::visit(
        [&](auto *target) -> QString {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (field.maxLength > 0 && text.size() > field.maxLength)
                    return QStringLiteral("longer than %1 characters").arg(field.maxLength);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (text != QLatin1String("0") && text != QLatin1String("1"))
                    return QStringLiteral("\"%1\" is not 0 or 1").arg(text);
            } else if constexpr (std::is_same_v<T, float>) {
                const auto parsed = parseReal(text.toUtf8());
                if (!parsed || !std::isfinite(static_cast<float>(*parsed)))
                    return QStringLiteral("\"%1\" is not a number").arg(text);
            } else {
                return integerRefusal<T>(text, field);
            }
            return {};
        },
        field.value);
}

void writeFields(IniFile &ini, const SettingFields &fields) {
    for (const SettingField &field : fields)
        ini.setValue(field.section, field.key, writtenText(field));
}

} // namespace korvane
