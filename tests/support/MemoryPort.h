#pragma once
#include "platform/SerialPort.h"

namespace korvane::test {

// A port in memory for tests that only look at the bytes written; it fails like a real one
// when written to while closed. End-to-end tests use the real port on a pseudo-terminal.
class MemoryPort : public Port {
    Q_OBJECT
public:
    void setDevice(const QString &device) override { this->device = device; }
    void setSpeed(int32_t bitsPerSecond) override { speed = bitsPerSecond; }
    void open() override;
    void close() override { opened = false; }
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override { return std::exchange(incoming, {}); }
    bool isOpen() const override { return opened; }

    // Test side: bytes "from the stand", raising the data event.
    void feed(const QByteArray &bytes);

    QString device;
    int32_t speed = 0;
    bool opened = false;
    QString failOpenWith; // non-empty: open() fails with this text
    QByteArray written;
    QList<QByteArray> writes;
    QByteArray incoming;
};

} // namespace korvane::test
