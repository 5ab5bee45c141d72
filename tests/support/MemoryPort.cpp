/*
 * Both failing paths emit errorOccurred before they throw PortError with the same text, so signal
 * listeners and the caller learn the same thing, and a failed call leaves opened, written and
 * writes untouched.
 */
#include "support/MemoryPort.h"

#include "core/Errors.h"

namespace korvane::test {

void MemoryPort::open() {
    if (!failOpenWith.isEmpty()) {
        emit errorOccurred(failOpenWith);
        throw PortError(failOpenWith);
    }
    opened = true;
}

void MemoryPort::write(const QByteArray &bytes) {
    if (!opened) {
        const QString text = QString::fromLatin1(ClosedPortText);
        emit errorOccurred(text);
        throw PortError(text);
    }
    written += bytes;
    writes << bytes;
}

void MemoryPort::feed(const QByteArray &bytes) {
    incoming += bytes;
    emit dataArrived();
}

} // namespace korvane::test
