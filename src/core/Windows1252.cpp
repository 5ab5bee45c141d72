/*
 * Converts between Windows-1252 bytes and QString. One table serves both directions, by index when
 * reading and by search when writing.
 */
#include "core/Windows1252.h"

#include <QList>
#include <QStringView>
#include <array>

namespace korvane {

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The position in the table gives the byte: the euro sign, U+20AC, is entry 0 and becomes
    // 0x80.
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    // The loop must fill every position, since the characters start uninitialized.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? High[b - 0x80] : char16_t{b});
    }
    return text;
}

QByteArray toWindows1252(const QString &text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so a character outside the basic plane yields one
    // "?" rather than two.
    for (const char32_t c : QStringView(text).toUcs4())
        bytes += encode(c);
    return bytes;
}

} // namespace korvane
