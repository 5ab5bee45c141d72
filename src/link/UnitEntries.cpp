/*
 * Writes and reads back the two unit entries of the traffic log. Both have the form "<word>;
 * <serial>", and the parsers expect the text with the entry's name already taken off.
 */
#include "link/UnitEntries.h"

#include <array>

namespace korvane {

namespace {

// A start kind missing here would be written by unitBeginsEntry but refused by parseUnitBegins.
constexpr std::array<UnitStart, 4> Starts{UnitStart::TestUnit, UnitStart::NewUnit, UnitStart::LoadData,
                                          UnitStart::History};

QByteArray oneLine(const QString &text) {
    QByteArray bytes = text.toUtf8();
    // A break inside the text would split the entry over two log lines. CR LF becomes two spaces.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

// "<word>; <serial>": the word up to the first "; ", the serial after it.
std::optional<std::pair<QByteArrayView, QString>> split(QByteArrayView text) {
    // Only the first "; " separates, so "PASS; SN; 7" gives "PASS" and the serial "SN; 7". The
    // word itself must therefore not contain "; ".
    const qsizetype at = text.indexOf("; ");
    if (at < 0) return std::nullopt;
    return std::pair{text.first(at), QString::fromUtf8(text.sliced(at + 2))};
}

} // namespace

QString unitStartName(UnitStart how) {
    switch (how) {
    case UnitStart::TestUnit:
        return QStringLiteral("Test Unit");
    case UnitStart::NewUnit:
        return QStringLiteral("New Unit");
    case UnitStart::LoadData:
        return QStringLiteral("Load Data");
    case UnitStart::History:
        return QStringLiteral("History");
    }
    return {};
}

QByteArray unitBeginsEntry(const UnitBegins &entry) {
    return "Unit begins: " + unitStartName(entry.how).toLatin1() + "; " + oneLine(entry.serial);
}

QByteArray unitRecordedEntry(const UnitRecorded &entry) {
    return "Unit recorded: " + oneLine(entry.verdict) + "; " + oneLine(entry.serial);
}

std::optional<UnitBegins> parseUnitBegins(QByteArrayView text) {
    const auto parts = split(text);
    if (!parts) return std::nullopt;
    for (const UnitStart how : Starts)
        if (parts->first == unitStartName(how).toLatin1()) return UnitBegins{how, parts->second};
    return std::nullopt;
}

std::optional<UnitRecorded> parseUnitRecorded(QByteArrayView text) {
    const auto parts = split(text);
    // An empty serial is accepted, an empty verdict is not.
    if (!parts || parts->first.isEmpty()) return std::nullopt;
    return UnitRecorded{QString::fromUtf8(parts->first), parts->second};
}

} // namespace korvane
