// Test plans published to the floor's PostgreSQL server (a throw-away cluster that ctest starts
// around this program) by the roles a DBA sets up: an engineer's publishing login adds revisions,
// which never change; a stand may only read them, takes the latest into its own copy, and tests
// on from that copy while the server is away.
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/PublishedPlans.h"
#include "history/ResultsDatabase.h"
#include "plans/PlanCatalog.h"
#include "support/StandSimProcess.h"
#include "support/UnitRecords.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::PostgresDatabase;
using korvane::test::waitUntil;

namespace {

QByteArray planText(const char *revision, int pwrOkMax, const char *comment = "") {
    return comment + QByteArray("[Plan]\nName=PX-500\nRevision=") + revision +
           "\nCodes=PX500-A\n[Verdicts]\nPwrOkDelayMax=" + QByteArray::number(pwrOkMax) + "\n";
}

struct PlanPublishing : ::testing::Test {
    PostgresDatabase server;
    QTemporaryDir folder;

    void SetUp() override { ASSERT_TRUE(server.ok()); }

    // Publishes the text as the engineer's file; the failure's text when refused.
    std::pair<std::optional<PublishOutcome>, QString> publish(const DatabaseSettings &login,
                                                              const QByteArray &text) {
        const QString path = folder.filePath(QStringLiteral("draft.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        const PlanReading reading = readPlan(path);
        EXPECT_TRUE(reading.plan.has_value());
        try {
            ResultsDatabase db = ResultsDatabase::postgres(login);
            return {publishPlan(db, *reading.plan, QString::fromUtf8(text)), {}};
        } catch (const HistoryError &e) {
            return {std::nullopt, e.text()};
        }
    }

    QStringList revisionsOnServer() {
        ResultsDatabase db = ResultsDatabase::postgres(server.ownerSettings());
        QSqlQuery q(db.connection());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT revision || ' by ' || published_by FROM plans ORDER BY id")));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(PlanPublishing, APublisherAddsRevisionsThatNeverChange) {
    EXPECT_EQ(publish(server.publisherSettings(), planText("A", 500)).first, PublishOutcome::Published);
    // The same content in another written form is the same plan: nothing to do.
    EXPECT_EQ(
        publish(server.publisherSettings(), planText("A", 500, "; as agreed with the customer\n")).first,
        PublishOutcome::AlreadyPublished);
    const auto changed = publish(server.publisherSettings(), planText("A", 250));
    EXPECT_FALSE(changed.first.has_value());
    EXPECT_TRUE(changed.second.contains(QLatin1String("already published with other content")))
        << changed.second;
    EXPECT_EQ(publish(server.publisherSettings(), planText("B", 250)).first, PublishOutcome::Published);
    EXPECT_EQ(revisionsOnServer(), (QStringList{"A by korvane_publisher1", "B by korvane_publisher1"}));

    // A stand reads the latest revision, as it was written.
    ResultsDatabase stand = ResultsDatabase::postgres(server.settings());
    const QList<PublishedPlan> latest = latestPublishedPlans(stand);
    ASSERT_EQ(latest.size(), 1);
    EXPECT_EQ(latest[0].revision, "B");
    EXPECT_EQ(latest[0].content.toUtf8(), planText("B", 250));
}

TEST_F(PlanPublishing, AStandMayNotPublish) {
    const auto refused = publish(server.settings(), planText("A", 500));
    EXPECT_FALSE(refused.first.has_value());
    EXPECT_TRUE(refused.second.contains(QLatin1String("may not publish test plans"))) << refused.second;
    EXPECT_TRUE(refused.second.contains(QLatin1String("korvane_publisher"))) << refused.second;
    EXPECT_EQ(revisionsOnServer(), QStringList());
}

// Through the history worker, as the Report page asks: the new revision arrives, an engineer's
// own file of another plan stays, and with the server stopped the copy still runs the stand.
TEST_F(PlanPublishing, AStandTakesTheLatestRevisionAndTestsOnFromItsCopy) {
    const QString plans = folder.filePath(QStringLiteral("plans"));
    const QString published = plans + QStringLiteral("/published");
    ASSERT_TRUE(QDir().mkpath(plans));
    QFile own(plans + QStringLiteral("/own.ini"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[Plan]\nName=PX-650\nRevision=1\nCodes=PX650\n");
    own.close();

    HistoryService service(server.settings(), folder.path() + QLatin1Char('/'), 300);
    QSignalSpy refreshed(&service, &HistoryService::plansRefreshed);
    QSignalSpy failed(&service, &HistoryService::requestFailed);
    const auto revisionsSeen = [&] {
        QStringList out;
        for (const TestPlan &plan : loadPlanCatalog(plans, published).plans)
            out << planTitle(plan);
        return out;
    };
    for (const char *revision : {"A", "B"}) {
        ASSERT_EQ(publish(server.publisherSettings(), planText(revision, 400)).first,
                  PublishOutcome::Published);
        refreshed.clear();
        service.refreshPlans(published);
        ASSERT_TRUE(waitUntil([&] { return !refreshed.isEmpty() || !failed.isEmpty(); }));
        ASSERT_TRUE(failed.isEmpty()) << failed.takeFirst().at(1).toString();
        EXPECT_EQ(refreshed.first().at(2).toInt(), 1); // one copy written
        EXPECT_EQ(revisionsSeen(), (QStringList{QStringLiteral("PX-650, revision 1"),
                                                QStringLiteral("PX-500, revision %1").arg(revision)}));
    }

    ASSERT_TRUE(PostgresDatabase::control("stop"));
    service.refreshPlans(published);
    const bool told = waitUntil([&] { return !failed.isEmpty(); });
    ASSERT_TRUE(PostgresDatabase::control("start"));
    ASSERT_TRUE(told);
    EXPECT_EQ(revisionsSeen(),
              (QStringList{QStringLiteral("PX-650, revision 1"), QStringLiteral("PX-500, revision B")}));
}

// A plan's name is free text: the copies' file names never meet, leave the folder or hide.
TEST(PublishedCopies, EveryNameGetsAFileOfItsOwnThatTheStandReads) {
    QTemporaryDir folder;
    QList<PublishedPlan> plans;
    for (const char *name : {"PX 500", "PX/500", "PX_500", "../up", ".hidden"})
        plans.append({QString::fromUtf8(name),
                      "1",
                      {},
                      QStringLiteral("[Plan]\nName=%1\nRevision=1\n").arg(name),
                      {},
                      {}});
    const QString copies = folder.filePath(QStringLiteral("published"));
    EXPECT_EQ(keepPublishedCopies(plans, copies), 5);
    EXPECT_EQ(keepPublishedCopies(plans, copies), 0); // unchanged copies are not written again
    QStringList names;
    for (const TestPlan &plan : loadPlanCatalog(folder.filePath(QStringLiteral("plans")), copies).plans)
        names << plan.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"../up", ".hidden", "PX 500", "PX/500", "PX_500"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

} // namespace
