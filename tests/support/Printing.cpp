/*
 * Turns Qt strings and byte arrays into text for GoogleTest messages and parameter row names. The
 * PrintTo overloads share printQuoted, which works on bytes, so strings pass through UTF-8 first;
 * the stream operators write their text without quotes or escapes.
 */
#include "support/Printing.h"

#include <QChar>
#include <cstdio>

namespace {

// Quoted, with line ends, control bytes and quotes escaped; UTF-8 text stays readable.
void printQuoted(QByteArrayView bytes, std::ostream &os) {
    // Invalid UTF-8 decodes to replacement characters and so does not encode back to the same
    // bytes; then each byte from 0x80 up is escaped.
    const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
    os << '"';
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            os << '\\' << c;
        else if (c == '\r')
            os << "\\r";
        else if (c == '\n')
            os << "\\n";
        else if (c == '\t')
            os << "\\t";
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && !utf8)) {
            // Four characters such as \x1F plus the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            os << hex;
        } else
            os << c;
    }
    os << '"';
}

} // namespace

QT_BEGIN_NAMESPACE

void PrintTo(const QString &text, std::ostream *os) {
    printQuoted(text.toUtf8(), *os);
}

void PrintTo(QStringView text, std::ostream *os) {
    printQuoted(text.toUtf8(), *os);
}

void PrintTo(const QByteArray &bytes, std::ostream *os) {
    printQuoted(bytes, *os);
}

void PrintTo(QByteArrayView bytes, std::ostream *os) {
    printQuoted(bytes, *os);
}

std::ostream &operator<<(std::ostream &os, const QString &text) {
    return os << text.toStdString();
}

std::ostream &operator<<(std::ostream &os, QLatin1StringView text) {
    return os.write(text.data(), text.size());
}

QT_END_NAMESPACE

namespace korvane::test {

// Runs of other characters collapse into one underscore: index 3 with "+5V ripple", quotes
// included, gives 3_5V_ripple.
std::string rowName(std::size_t index, const std::string &text) {
    constexpr std::size_t Longest = 60;
    std::string name = std::to_string(index) + '_';
    for (const char c : text) {
        if (name.size() >= Longest) break;
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word)
            name += c;
        else if (name.back() != '_')
            name += '_';
    }
    // Cannot empty the name, because it begins with the index digits.
    while (name.back() == '_')
        name.pop_back();
    return name;
}

} // namespace korvane::test
