#pragma once
#include <QByteArray>
#include <QString>

namespace korvane {

// Start-command fields, taken from a parameter box exactly as typed. A text longer than its
// field (settings.ini can fill a box beyond its length) would change the stand's parameter if
// cut or sent wider: it is refused, false with nothing appended.
// Four-digit field: ";" + the text padded with zeros in front to four characters.
bool appendFourDigitField(QByteArray &frame, const QString &text);
// One-character field: ";" + the text's one character.
bool appendOneCharField(QByteArray &frame, const QString &text);

} // namespace korvane
