#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvane {

// The Western ANSI code page of the operators' Windows PCs, for texts in data files. Every byte
// reads as one character (the five bytes the code page leaves unassigned as the control
// characters of the same number, as Windows does), so any file's bytes read and write back
// unchanged. A character the code page cannot hold is written as "?", one per character.
QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(const QString &text);

} // namespace korvane
