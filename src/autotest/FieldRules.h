#pragma once
#include <QByteArray>
#include <QString>

namespace korvane {

// Start-command fields, taken from a parameter box exactly as typed.
// Four-digit field: ";" + the text padded with zeros in front to four characters (longer texts as they are).
void appendFourDigitField(QByteArray &frame, const QString &text);
// One-character field: ";" + the first character of the text.
void appendOneCharField(QByteArray &frame, const QString &text);

} // namespace korvane
