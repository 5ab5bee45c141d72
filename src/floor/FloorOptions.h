#pragma once
#include "analytics/FloorTime.h"
#include "settings/DatabaseSettings.h"

#include <QHostAddress>
#include <QString>
#include <optional>

namespace korvane {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "127.0.0.1:8080", "0.0.0.0:80", "[::1]:8080"; nothing for anything else.
std::optional<ListenAddress> listenAddressOf(const QString &text);

// The [Database] keys of a stand's settings.ini, read by the stand's own description of them;
// defaults (an SQLite file results.sqlite) for keys it lacks. Throws Failure when it cannot be read.
DatabaseSettings databaseSettingsFrom(const QString &iniPath);

// [Floor] TimeZone (an IANA name or UTC+02:00; empty or absent: the computer's zone) and
// [Floor] Shifts ("06:00 Early, 14:00 Late, 22:00 Night"; absent: none). Throws Failure naming
// the key for a value it cannot read, so a floor never serves days of a zone it was not given.
FloorCalendar floorCalendarFrom(const QString &iniPath);

} // namespace korvane
