#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;

namespace korvane {

// The serial port as the link relies on it. A failing operation first emits errorOccurred
// (whose handler disconnects) and then throws PortError, which abandons the caller's handler.
// Failures found while watching the line (an unplugged adapter) only emit errorOccurred.
class Port : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setDevice(const QString &device) = 0;
    virtual void setSpeed(int32_t bitsPerSecond) = 0; // any integer speed; 8N1 always
    virtual void open() = 0;
    virtual void close() = 0;                        // closing a closed port does nothing
    virtual void write(const QByteArray &bytes) = 0; // returns without waiting for the bytes to go out
    virtual QByteArray readAll() = 0;                // everything queued now, possibly nothing
    virtual bool isOpen() const = 0;

signals:
    void dataArrived(); // not raised again before its handler has returned
    void errorOccurred(const QString &text);
};

inline const char *ClosedPortText = "Can't perform this operation on a closed port";

enum class PortNaming { Posix, Windows };
#ifdef Q_OS_WIN
inline constexpr PortNaming NativePortNaming = PortNaming::Windows;
#else
inline constexpr PortNaming NativePortNaming = PortNaming::Posix;
#endif

// Port n is /dev/ttyS<n-1> on POSIX systems and \\.\COM<n> on Windows (the device-namespace form,
// the only one that reaches COM10 and above); a non-empty device (the Device key) overrides the number.
QString serialDeviceName(int port, const QString &device, PortNaming naming = NativePortNaming);

// QSerialPort behind the Port interface.
class QtSerialPort : public Port {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject *parent = nullptr);
    ~QtSerialPort() override;
    void setDevice(const QString &device) override;
    void setSpeed(int32_t bitsPerSecond) override;
    void open() override;
    void close() override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    bool isOpen() const override;

private:
    [[noreturn]] void fail(const QString &text);
    void onReadyRead();
    QSerialPort *port_;
    bool readInHandler_ = false;
};

} // namespace korvane
