// The floor's pages and API on the throw-away PostgreSQL server, filled by the history library
// as the stands' owner and read by a role that may only SELECT, as a floor's reports role.
#include "FloorApiTests.h"

#include <QSqlError>
#include <QUuid>

namespace korvane::test {

namespace {
// One database per test program: recording is the slow part, and every test only reads.
PostgresDatabase &server() {
    static PostgresDatabase instance;
    return instance;
}
} // namespace

void FloorApi::openFloor() {
    ASSERT_TRUE(server().ok());
    static const QString reader = QStringLiteral("floor_") + QUuid::createUuid().toString(QUuid::Id128);
    static bool filled = false;
    if (!filled) {
        ResultsDatabase owner = ResultsDatabase::postgres(server().settings());
        recordFloor(owner);
        QSqlQuery q(owner.connection());
        for (const QString &sql :
             {QStringLiteral("CREATE ROLE %1 LOGIN"), QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
              QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1")})
            ASSERT_TRUE(q.exec(sql.arg(reader))) << q.lastError().text().toStdString();
        filled = true;
    }
    DatabaseSettings settings = server().settings();
    settings.User = reader;
    db = std::make_unique<FloorDatabase>(settings, QString());
}

} // namespace korvane::test
