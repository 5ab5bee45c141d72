// The floor's pages and API on the throw-away PostgreSQL server, filled by the history library
// as the stands' owner and read by a role that may only SELECT, as a floor's reports role.
#include "FloorApiTests.h"

#include "floor/FloorServer.h"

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
        ResultsDatabase owner = ResultsDatabase::postgres(server().ownerSettings());
        recordFloor(owner);
        // The floor logs in as the DBA's read-only role grants it, never as a stand or the owner.
        ASSERT_TRUE(PostgresDatabase::asSuperuser(
            QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE korvane_reader").arg(reader)));
        filled = true;
    }
    DatabaseSettings settings = server().settings();
    settings.User = reader;
    db = std::make_unique<FloorDatabase>(settings, QString());
}

// A floor runs for months; a database server restarted under it must not leave it answering
// 503 until someone restarts the floor too.
TEST_F(FloorApi, AnswersAgainAfterTheDatabaseServerRestarts) {
    FloorServer server(*db, [] { return FloorToday; });
    EXPECT_EQ(server.answer(QStringLiteral("/api/stands"), {}).status, 200);
    ASSERT_TRUE(PostgresDatabase::control("stop"));
    EXPECT_EQ(server.answer(QStringLiteral("/api/stands"), {}).status, 503);
    ASSERT_TRUE(PostgresDatabase::control("start"));
    const FloorAnswer back = server.answer(QStringLiteral("/api/stands"), {});
    EXPECT_EQ(back.status, 200) << back.body.toStdString();
}

} // namespace korvane::test
