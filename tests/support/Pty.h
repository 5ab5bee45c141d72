#pragma once
#include <QByteArray>
#include <QString>

namespace korvane::test {

// A pseudo-terminal pair: the program opens slavePath() with its real serial port, the test
// plays the stand on the master side.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString slavePath() const { return slavePath_; }
    void write(const QByteArray &bytes);
    // Everything the program wrote, waiting up to timeoutMs (while the event loop runs)
    // until at least minBytes have arrived.
    QByteArray read(int minBytes = 1, int timeoutMs = 3000);
    void closeMaster();

private:
    int master_ = -1;
    QString slavePath_;
};

} // namespace korvane::test
