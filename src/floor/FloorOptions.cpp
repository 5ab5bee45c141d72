/*
 * Turns option text and the settings file into the floor's listen address, database settings and
 * calendar. A bad address comes back as an empty result, while a faulty time zone or shift list
 * throws Failure naming the key.
 */
#include "floor/FloorOptions.h"

#include "core/Errors.h"
#include "platform/IniFile.h"
#include "settings/SettingsDescription.h"

#include <QFileInfo>

namespace korvane {

std::optional<ListenAddress> listenAddressOf(const QString &text) {
    // The last colon separates the port, since IPv6 addresses contain colons themselves:
    // "[::1]:8080" gives "::1" and 8080. Text without a colon, or with nothing before it, is
    // refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address;
    // setAddress() takes address literals only, so "localhost:8080" is refused. The range check
    // must precede the narrowing to 16 bits, where 70000 would become 4464.
    if (!ok || port > 65535 || !address.setAddress(host)) return std::nullopt;
    return ListenAddress{address, quint16(port)};
}

DatabaseSettings databaseSettingsFrom(const QString &iniPath) {
    if (!QFileInfo(iniPath).isReadable())
        throw Failure(QStringLiteral("Cannot read the settings %1.").arg(iniPath));
    Settings settings = defaultSettings();
    Settings defaults = defaultSettings();
    readFields(IniFile::load(iniPath), settingsFields(settings), settingsFields(defaults));
    return settings.database;
}

FloorCalendar floorCalendarFrom(const QString &iniPath) {
    const IniFile ini = IniFile::load(iniPath);
    const ZoneParse zone = floorZoneOf(ini.value(QStringLiteral("Floor"), QStringLiteral("TimeZone"), {}));
    if (!zone.error.isEmpty()) throw Failure(QStringLiteral("[Floor] TimeZone: %1").arg(zone.error));
    const ShiftsParse shifts = parseShifts(ini.value(QStringLiteral("Floor"), QStringLiteral("Shifts"), {}));
    if (!shifts.error.isEmpty()) throw Failure(QStringLiteral("[Floor] Shifts: %1").arg(shifts.error));
    return {zone.zone, shifts.shifts};
}

} // namespace korvane
