#include "PtyLink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace korvane::sim {
namespace {

[[noreturn]] void Fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

PtyLink::PtyLink(const QString &linkPath) : linkPath_(linkPath) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("cannot open a pseudo-terminal");
    slavePath_ = ptsname(master_);
    slave_ = ::open(slavePath_.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0) Fail("cannot open " + slavePath_.toStdString());
    // Raw, so no echo, no line editing and no CR/LF translation before the program sets its own mode.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    const QByteArray link = linkPath_.toLocal8Bit();
    struct stat st {};
    // A link left behind by a killed run is replaced; anything else at that path is not ours.
    if (lstat(link.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            errno = EEXIST;
            Fail(link.toStdString() + " exists and is not a symlink");
        }
        ::unlink(link.constData());
    }
    if (::symlink(slavePath_.constData(), link.constData()) != 0) Fail("cannot create " + link.toStdString());
}

PtyLink::~PtyLink() {
    close();
}

int PtyLink::unreadBytes() const {
    int count = 0;
    return slave_ >= 0 && ::ioctl(slave_, FIONREAD, &count) == 0 ? count : 0;
}

void PtyLink::close() {
    if (master_ < 0) return;
    const QByteArray link = linkPath_.toLocal8Bit();
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, n) == slavePath_) ::unlink(link.constData());
    ::close(slave_);
    ::close(master_);
    slave_ = master_ = -1;
}

} // namespace korvane::sim
