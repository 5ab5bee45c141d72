#include "platform/SerialPort.h"

#include "core/Errors.h"

#include <QSerialPort>

namespace korvane {

QString serialDeviceName(int port, const QString &device, PortNaming naming) {
    if (!device.trimmed().isEmpty()) return device.trimmed();
    if (naming == PortNaming::Windows) return QStringLiteral("\\\\.\\COM%1").arg(port);
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QtSerialPort::QtSerialPort(QObject *parent) : Port(parent), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, &QtSerialPort::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Errors raised while an operation of ours runs are reported by fail(); these come
        // from watching the line (the device vanished, a read failed).
        if (error == QSerialPort::NoError || !port_->isOpen()) return;
        const QString text = port_->errorString();
        port_->clearError();
        emit errorOccurred(text);
    });
}

QtSerialPort::~QtSerialPort() = default;

void QtSerialPort::setDevice(const QString &device) {
    port_->setPortName(device);
}

void QtSerialPort::setSpeed(int32_t bitsPerSecond) {
    port_->setBaudRate(bitsPerSecond);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (port_->isOpen() && port_->error() != QSerialPort::NoError) fail(port_->errorString());
}

void QtSerialPort::open() {
    if (port_->isOpen()) return;
    if (!port_->open(QIODevice::ReadWrite)) fail(port_->errorString());
    port_->clear(); // purge both queues
}

void QtSerialPort::close() {
    if (port_->isOpen()) port_->close();
}

void QtSerialPort::write(const QByteArray &bytes) {
    if (!port_->isOpen()) fail(QString::fromLatin1(ClosedPortText));
    if (port_->write(bytes) != bytes.size()) fail(port_->errorString());
}

QByteArray QtSerialPort::readAll() {
    readInHandler_ = true;
    return port_->isOpen() ? port_->readAll() : QByteArray();
}

bool QtSerialPort::isOpen() const {
    return port_->isOpen();
}

void QtSerialPort::fail(const QString &text) {
    port_->clearError();
    emit errorOccurred(text);
    throw PortError(text);
}

void QtSerialPort::onReadyRead() {
    // The handler may run the event loop, during which Qt buffers further bytes without raising
    // readyRead again; hand those over as soon as the handler has returned. A handler that left
    // the bytes unread would only be called again with the same bytes, so stop there: the next
    // bytes from the line raise readyRead anew.
    do {
        readInHandler_ = false;
        emit dataArrived();
    } while (readInHandler_ && port_->isOpen() && port_->bytesAvailable() > 0);
}

} // namespace korvane
