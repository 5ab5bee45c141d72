/*
 * Plays the far end of a serial line through the master side of a pseudo-terminal. The master is
 * non-blocking, and both write and read run the Qt event loop while they wait, so a port living in
 * the same thread can make progress.
 */
#include "support/Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace korvane::test {

Pty::Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    termios tio{};
    // Raw mode turns off echo and line-end translation, which would otherwise alter binary frames.
    tcgetattr(master_, &tio);
    cfmakeraw(&tio);
    tcsetattr(master_, TCSANOW, &tio);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    closeMaster();
}

void Pty::closeMaster() {
    if (master_ >= 0) ::close(master_);
    // Marks the descriptor as closed, so the destructor does not close it again after a test has
    // hung up early.
    master_ = -1;
}

void Pty::write(const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A write may take part of the bytes; the loop continues from done.
        if (n > 0)
            done += n;
        else if (errno == EAGAIN)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            throw std::runtime_error("pty write failed");
    }
}

QByteArray Pty::read(int minBytes, int timeoutMs) {
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    char buf[4096];
    while (clock.elapsed() < timeoutMs) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) got.append(buf, n);
        if (got.size() >= minBytes) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // After a timeout this may hold fewer than minBytes, or nothing.
    return got;
}

} // namespace korvane::test
