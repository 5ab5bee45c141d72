#pragma once
#include "settings/DatabaseSettings.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// A PostgreSQL connection named `name` as the settings describe it, not yet opened: server,
// port, database, user, sslmode and the timeouts every session here runs with. The stand and
// the floor both build theirs here, so an SslMode means the same to both. Throws HistoryError
// for an SslMode libpq does not know.
QSqlDatabase addPostgresConnection(const DatabaseSettings &settings, const QString &name);

// "name on host:port" as the operator knows the server; never a password.
QString postgresWhere(const DatabaseSettings &settings);

} // namespace korvane
