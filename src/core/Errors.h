#pragma once
#include <QString>
#include <stdexcept>

namespace korvane {

// A failure that ends the current handler; the top of the handler shows its text in the error box.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

// A text that does not convert to a number.
class ConversionError : public Failure {
public:
    using Failure::Failure;
};

// A serial-port operation that failed; the port has already been disconnected.
class PortError : public Failure {
public:
    using Failure::Failure;
};

} // namespace korvane
