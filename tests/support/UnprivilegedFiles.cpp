#include "support/UnprivilegedFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::test {

namespace {
constexpr unsigned Nobody = 65534;
}

UnprivilegedFiles::UnprivilegedFiles() {
    if (geteuid() != 0) {
        active_ = true;
        return;
    }
    // Group first: once the user id is no longer 0 the group may not be changed.
    setfsgid(Nobody);
    setfsuid(Nobody);
    switched_ = true;
    // An invalid id changes nothing and answers the current one.
    active_ = static_cast<unsigned>(setfsuid(static_cast<uid_t>(-1))) == Nobody;
}

UnprivilegedFiles::~UnprivilegedFiles() {
    if (!switched_) return;
    setfsuid(0);
    setfsgid(0);
}

bool setMode(const QString &path, unsigned mode) {
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

bool canCreateIn(const QString &folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe"));
    const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace korvane::test
