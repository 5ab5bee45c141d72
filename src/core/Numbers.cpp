/*
 * Turns text into numbers by hand-written grammar checks, so the outcome does not depend on the
 * process locale. The parse functions report bad input as an empty optional; the throwing forms
 * call them and turn that into a ConversionError that quotes the text as it was given, blanks
 * included.
 */
#include "core/Numbers.h"

#include "core/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

// Strips spaces and tabs only, so a trailing carriage return or line feed still makes the parse
// fail. The result is a view into the caller's bytes and must not outlive them.
QByteArrayView trimmed(QByteArrayView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return text.sliced(b, e - b);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<int32_t> parseInt32(QByteArrayView raw) {
    QByteArrayView text = trimmed(raw);
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    // The sign is taken before the base prefix, so "-0x10" reads as -16 while "0x-10" is refused.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text = text.sliced(1);
    }
    int base = 10;
    // A prefix counts only with something after it; a bare "0x" or "$" stays decimal and fails at
    // the first character that is not a digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.sliced(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text = text.sliced(1);
    }
    if (text.isEmpty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        int digit;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Stopping just past 32 bits keeps the 64-bit accumulator from overflowing, however long
        // the digit string is.
        if (value > (int64_t{1} << 32)) return std::nullopt;
    }
    // Unsigned hexadecimal is taken as a 32-bit pattern, so "0xFFFFFFFF" gives -1. Decimal text
    // and hexadecimal with a minus sign go through the range check below: "4294967295" is refused
    // and "-0x80000000" is accepted.
    if (base == 16 && !negative && value <= 0xFFFFFFFF)
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> parseReal(QByteArrayView raw) {
    const QByteArrayView text = trimmed(raw);
    // Validate the shape first: from_chars alone would accept "inf", "nan" and hex forms.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point share one count, so ".5" and "5." pass but "." does not.
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        qsizetype expDigits = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // The whole text must be used up; "1.5V" fails here.
    if (i != text.size()) return std::nullopt;
    const char *begin = text.data();
    // from_chars accepts a leading minus but not a plus.
    if (*begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the double range: a negative exponent means too small (zero), otherwise infinite.
        const bool tiny = text.contains("e-") || text.contains("E-");
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        // The sign is kept in both cases: "-1e400" gives minus infinity and "-1e-400" gives
        // negative zero.
        if (text[0] == '-') value = -value;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

QString invalidIntegerText(const QString &text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}
QString invalidFloatText(const QString &text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

int32_t toInt32(QByteArrayView text) {
    if (auto v = parseInt32(text)) return *v;
    throw ConversionError(invalidIntegerText(QString::fromLatin1(text)));
}

double toDouble(QByteArrayView text) {
    if (auto v = parseReal(text)) return *v;
    throw ConversionError(invalidFloatText(QString::fromLatin1(text)));
}

float toFloat(QByteArrayView text) {
    return static_cast<float>(toDouble(text));
}

int32_t toInt32(const QString &text) {
    // The temporary UTF-8 bytes may go once parseInt32 returns, because its result holds no view
    // of them.
    if (auto v = parseInt32(text.toUtf8())) return *v;
    throw ConversionError(invalidIntegerText(text));
}

double toDouble(const QString &text) {
    if (auto v = parseReal(text.toUtf8())) return *v;
    throw ConversionError(invalidFloatText(text));
}

} // namespace korvane
