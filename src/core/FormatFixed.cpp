/*
 * Formats a double as fixed text, with a fallback to exponent form when the integer part needs too
 * many digits. A probe rounded to p significant digits supplies the decimal exponent, and that
 * exponent decides which branch writes the text. The sign is split off at the start and put back
 * at the end, so the branches work on the magnitude alone.
 */
#include "core/FormatFixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace korvane {

namespace {

// Digits and decimal exponent of |value| rounded to n significant digits: value = 0.D * 10^(e+1).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal toSignificant(double magnitude, int n) {
    // to_chars, unlike printf, never looks at the process locale.
    char buf[64];
    const auto end =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, n - 1).ptr;
    Decimal d;
    const std::string s(buf, end);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') d.digits += s[i];
    // stoi takes the signed exponent as to_chars writes it, such as "+06" or "-03".
    d.exponent = std::stoi(s.substr(e + 1));
    return d;
}

QString exponentForm(double magnitude, bool negative, int p) {
    const Decimal d = toSignificant(magnitude, p);
    std::string mantissa = d.digits.substr(0, 1);
    std::string rest = d.digits.substr(1);
    // Trailing zeros are dropped, and the point with them when nothing is left: 1200000 with p = 4
    // gives digits 1200 and the text "1.2E+006".
    while (!rest.empty() && rest.back() == '0')
        rest.pop_back();
    if (!rest.empty()) mantissa += "." + rest;
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%03d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return QString::fromLatin1((negative ? "-" : "") + mantissa + exp);
}

} // namespace

QString FormatFixed(double value, int p, int d) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (p < 1) p = 1;
    // With both limits at 30 or less, the fixed-size buffers used here and in toSignificant are
    // large enough.
    d = std::clamp(d, 0, 30);
    p = std::min(p, 30);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    std::string text;
    if (magnitude == 0.0) {
        text = "0";
    } else {
        const Decimal probe = toSignificant(magnitude, p);
        // The exponent is read after rounding, so a carry counts: 999.6 with p = 3 rounds to
        // 1.00e+03, needs four integer digits and becomes "1E+003".
        if (probe.exponent + 1 > p) return exponentForm(magnitude, negative, p);
        if (probe.exponent + 1 + d <= p) {
            // The decimals limit is the tighter one: round there.
            char buf[400];
            const auto end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, d).ptr;
            text.assign(buf, end);
        } else {
            // The significant-digit limit comes first; digits after it are zeros.
            const std::string &digits = probe.digits;
            const int intDigits = probe.exponent + 1;
            std::string intPart, fracPart;
            // For 0.00123 with p = 2 and d = 5 the digits are "12" and intDigits is -2, so two
            // zeros go in front and the text becomes "0.00120".
            if (intDigits <= 0) {
                intPart = "0";
                fracPart = std::string(static_cast<size_t>(-intDigits), '0') + digits;
            } else {
                intPart = digits.substr(0, static_cast<size_t>(intDigits));
                fracPart = digits.substr(static_cast<size_t>(intDigits));
            }
            // This only pads: the branch is reached when fewer than d decimals are significant.
            // 12.345 with p = 3 and d = 4 becomes "12.3000".
            fracPart.resize(static_cast<size_t>(d), '0');
            text = d > 0 ? intPart + "." + fracPart : intPart;
        }
    }
    // Catches small negatives too: -0.004 with d = 2 gives "0.00", not "-0.00".
    if (text.find_first_not_of("0.") == std::string::npos) {
        // Rounded to zero: no sign, and the decimals the caller asked for.
        text = d > 0 ? "0." + std::string(static_cast<size_t>(d), '0') : "0";
        return QString::fromLatin1(text);
    }
    if (d > 0 && text.find('.') == std::string::npos) text += "." + std::string(static_cast<size_t>(d), '0');
    return QString::fromLatin1((negative ? "-" : "") + text);
}

} // namespace korvane
