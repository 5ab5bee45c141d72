/*
 * Opens the results database, reports its schema version and, on PostgreSQL, gives the floor's
 * roles their rights. The grants are plain lists of statements, run in order inside one
 * transaction, so a failure leaves the earlier rights as they were. Other databases stop after the
 * version report.
 */
#include "history/DatabaseSetup.h"

#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

// GRANT ON ALL TABLES reaches only tables that exist now; ALTER DEFAULT PRIVILEGES covers those
// the same role creates later.
QStringList floorGrants() {
    return {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO korvane_stand, korvane_reader"),
        QStringLiteral("GRANT SELECT, INSERT ON ALL TABLES IN SCHEMA public TO korvane_stand"),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO korvane_reader"),
        QStringLiteral(
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT ON TABLES TO korvane_stand"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO korvane_reader")};
}

// Must follow floorGrants(), whose blanket INSERT includes plans; run first, the REVOKE would be
// undone.
QStringList planGrants() {
    return {
        // A stand runs by the published plans and never writes one.
        QStringLiteral("REVOKE INSERT ON plans FROM korvane_stand"),
        // Databases set up before there were publishers have no such role: their grants stay
        // as they were, and no one publishes until the DBA adds it and runs this again.
        QStringLiteral("DO $$BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = 'korvane_publisher') THEN"
                       " GRANT USAGE ON SCHEMA public TO korvane_publisher;"
                       " GRANT SELECT ON schema_version TO korvane_publisher;"
                       " GRANT SELECT, INSERT ON plans TO korvane_publisher;"
                       " END IF; END$$")};
}

QString initialiseDatabase(const DatabaseSettings &settings, const QString &basePath) {
    DatabaseSettings s = settings;
    s.Path = resolvedSqlitePath(settings, basePath);
    ResultsDatabase db = ResultsDatabase::of(s);
    const QString ready = QStringLiteral("The results database %1 has schema %2.")
                              .arg(db.where())
                              .arg(schemaVersion(db.connection()));
    if (!s.isPostgres()) return ready;
    QSqlDatabase &c = db.connection();
    // The error is fetched before the call, so the rollback cannot replace the reason that is
    // thrown.
    const auto fail = [&](const QSqlError &error) {
        c.rollback();
        throw HistoryError(databaseErrorText(db.where(), error));
    };
    if (!c.transaction()) fail(c.lastError());
    // Running setup again is harmless: INSERT on plans is granted and revoked within the same
    // transaction, so other sessions never see it.
    for (const QString &sql : floorGrants() + planGrants()) {
        QSqlQuery q(c);
        if (!q.exec(sql)) fail(q.lastError());
    }
    if (!c.commit()) fail(c.lastError());
    return ready + QStringLiteral(" korvane_stand may read and add records, korvane_reader may read them, "
                                  "korvane_publisher (when it exists) may publish test plans.");
}

} // namespace korvane
