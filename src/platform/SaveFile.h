#pragma once
#include <QByteArray>
#include <QString>

namespace korvane {

// Writes the whole file beside the old one and renames it over, so a failure leaves a good file
// as it was. Where the folder takes no new file but the file itself is writable, it is written in
// place instead: the rename must not make a save fail that would otherwise work. A file that
// cannot be written is refused, although a rename would replace it.
bool saveFileContents(const QString &path, const QByteArray &bytes);

} // namespace korvane
