#pragma once
#include "settings/DatabaseSettings.h"

#include <QString>
#include <QStringList>

namespace korvane {

// What the stands' group role and the reports' role may do once the owner has made the tables:
// stands read and add records, reports only read; tables a later upgrade adds get the same.
QStringList floorGrants();
// Then, on the table of published test plans: only publishers add to it.
QStringList planGrants();

// Creates or upgrades the tables of the database the settings name (`basePath` resolves a
// relative SQLite path) and, on a server, runs floorGrants() and planGrants(). Run by the database's owner;
// returns what was done, throws HistoryError.
QString initialiseDatabase(const DatabaseSettings &settings, const QString &basePath);

} // namespace korvane
