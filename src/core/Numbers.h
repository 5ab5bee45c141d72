#pragma once
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace korvane {

// Number reading is independent of the process locale: "." is the only decimal separator.

// Optional sign and decimal digits, or hexadecimal digits after "0x"/"0X" (or "$");
// surrounding blanks allowed; must fit a signed 32-bit integer.
std::optional<int32_t> parseInt32(QByteArrayView text);

// Optional sign, digits with an optional ".", optional exponent; surrounding blanks allowed.
std::optional<double> parseReal(QByteArrayView text);

// Throwing forms with the standard texts of a failed conversion.
int32_t toInt32(QByteArrayView text);
float toFloat(QByteArrayView text);
double toDouble(QByteArrayView text);
int32_t toInt32(const QString &text);
double toDouble(const QString &text);

QString invalidIntegerText(const QString &text); // "'x' is not a valid integer value"
QString invalidFloatText(const QString &text);   // "'x' is not a valid floating point value"

} // namespace korvane
