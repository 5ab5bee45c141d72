#include "history/PostgresConnection.h"

#include "history/HistoryError.h"

#include <QStringList>

namespace korvane {

namespace {
const QStringList SslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                              QStringLiteral("prefer"),    QStringLiteral("require"),
                              QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
} // namespace

QString postgresWhere(const DatabaseSettings &settings) {
    const QString host = settings.Host.isEmpty() ? QStringLiteral("the default server") : settings.Host;
    return QStringLiteral("\"%1\" on %2 port %3").arg(settings.Name, host, QString::number(settings.Port));
}

QSqlDatabase addPostgresConnection(const DatabaseSettings &settings, const QString &name) {
    if (!SslModes.contains(settings.SslMode))
        throw HistoryError(QStringLiteral("settings.ini, section [Database]: SslMode=%1 is not a word libpq "
                                          "knows; write one of %2.")
                               .arg(settings.SslMode, SslModes.join(QLatin1String(", "))));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!settings.Host.isEmpty()) db.setHostName(settings.Host);
    if (settings.Port > 0) db.setPort(settings.Port);
    db.setDatabaseName(settings.Name);
    if (!settings.User.isEmpty()) db.setUserName(settings.User);
    // Every wait ends: a dead server, a peer gone without a word (keepalives), a lock another
    // session holds, a statement that never finishes. The filters' ESCAPE '\' needs a backslash
    // to be plain text, whatever the server's default.
    db.setConnectOptions(
        QStringLiteral("sslmode=") + settings.SslMode +
        QStringLiteral(
            ";connect_timeout=5;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
            "options='-c lock_timeout=10000 -c statement_timeout=60000 -c "
            "idle_in_transaction_session_timeout=60000 -c standard_conforming_strings=on'"));
    return db;
}

} // namespace korvane
