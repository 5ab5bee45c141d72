#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>

namespace korvane {

bool saveFileContents(const QString &path, const QByteArray &bytes) {
    // Opened, not asked: the permission query answers for the real user, not the one that writes.
    QFile existing(path);
    if (existing.exists() && !existing.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    existing.close();
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace korvane
