// The floor's server on a loopback socket, as a plant network meets it: foreign Host names,
// methods that write, big bodies, slow and idle clients, a database file replaced or locked
// under it. Every wait is a bounded condition; nothing here measures speed.
#include "FloorRecords.h"
#include "HttpClient.h"

#include "floor/FloorGate.h"
#include "floor/FloorServer.h"
#include "history/ResultsDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvane::test {

namespace {

struct HostCase {
    const char *name, *listen, *host;
    bool allowed;
};

struct HostPolicyTest : ::testing::TestWithParam<HostCase> {};

TEST_P(HostPolicyTest, OnlyNamesOfThisServer) {
    const HostCase &c = GetParam();
    const HostPolicy policy{QHostAddress(QLatin1String(c.listen)), {QStringLiteral("floor.plant")}};
    EXPECT_EQ(policy.allows(QByteArray(c.host)), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Floor, HostPolicyTest,
    ::testing::Values(HostCase{"listen_address", "127.0.0.1", "127.0.0.1:8080", true},
                      HostCase{"localhost_on_loopback", "127.0.0.1", "LocalHost:8080", true},
                      HostCase{"foreign_name", "127.0.0.1", "evil.example", false},
                      HostCase{"foreign_name_with_port", "127.0.0.1", "evil.example:8080", false},
                      HostCase{"no_host", "127.0.0.1", "", false},
                      HostCase{"other_address", "127.0.0.1", "10.0.0.5:8080", false},
                      HostCase{"allowed_name_any_case", "127.0.0.1", "Floor.Plant:443", true},
                      HostCase{"allowed_name_trailing_dot", "127.0.0.1", "floor.plant.", true},
                      HostCase{"name_that_ends_like_allowed", "127.0.0.1", "evilfloor.plant", false},
                      HostCase{"any_address_literal", "0.0.0.0", "10.0.0.5:8080", true},
                      HostCase{"any_address_foreign_name", "0.0.0.0", "evil.example", false},
                      HostCase{"localhost_on_a_plant_address", "10.0.0.5", "localhost", false},
                      HostCase{"ipv6_loopback", "::1", "[::1]:8080", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FloorGate, RefusesBeforeAnyWork) {
    const HostPolicy local{QHostAddress::LocalHost, {}};
    const auto refused = [&](const char *method, const char *host, std::optional<quint64> length) {
        const auto a = refusalOf(local, method, host, QStringLiteral("/"), length, 1024);
        return a ? a->status : 0;
    };
    EXPECT_EQ(refused("GET", "127.0.0.1", std::nullopt), 0);
    EXPECT_EQ(refused("HEAD", "127.0.0.1", 0), 0);
    EXPECT_EQ(refused("GET", "127.0.0.1", 1024), 0);
    EXPECT_EQ(refused("GET", "127.0.0.1", 1025), 413);
    EXPECT_EQ(refused("POST", "127.0.0.1", 10), 405);
    EXPECT_EQ(refused("POST", "evil.example", 10), 403); // the name first: nothing for a foreign page
    const auto notAllowed = refusalOf(local, "DELETE", "127.0.0.1", QStringLiteral("/api/x"), {}, 1024);
    ASSERT_TRUE(notAllowed);
    EXPECT_EQ(notAllowed->allow, QByteArray("GET, HEAD"));
    EXPECT_EQ(notAllowed->contentType, QByteArray("application/json"));
}

struct FloorHttp : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    DatabaseSettings settings;
    FloorServerOptions options;
    std::unique_ptr<FloorServer> server;
    quint16 port = 0;

    void SetUp() override {
        path = dir.filePath(QStringLiteral("results.sqlite"));
        ResultsDatabase writer = ResultsDatabase::sqlite(path);
        recordFloor(writer);
        settings.Path = path;
        options.limits.idleSeconds = 1;
        options.limits.connections = 8;
        options.limits.bodyBytes = 4096;
        options.requestWait = std::chrono::milliseconds(20000);
    }
    void start() {
        server = std::make_unique<FloorServer>(
            settings, dir.path(), [] { return FloorToday; }, options);
        port = server->listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }
    int units(const QString &range = QStringLiteral("from=2026-05-01&to=2026-05-06")) {
        const HttpAnswer a = exchange(port, get("GET", QStringLiteral("/api/overview?") + range));
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        return QJsonDocument::fromJson(a.body)[QStringLiteral("total")][QStringLiteral("units")].toInt();
    }
};

void expectSecurityHeaders(const HttpAnswer &a) {
    EXPECT_TRUE(a.header("Content-Security-Policy").contains("frame-ancestors 'none'"))
        << a.head.toStdString();
    EXPECT_EQ(a.header("X-Content-Type-Options"), QByteArray("nosniff"));
    EXPECT_EQ(a.header("Cache-Control"), QByteArray("no-store"));
}

TEST_F(FloorHttp, MethodsHostsAndUnknownPathsAnswerWithTheFloorsOwnHeaders) {
    start();
    const HttpAnswer page = exchange(port, get("GET", QStringLiteral("/stands")));
    EXPECT_EQ(page.status, 200);
    expectSecurityHeaders(page);
    const HttpAnswer head = exchange(port, get("HEAD", QStringLiteral("/stands")));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(head.header("Content-Length").toInt(), page.body.size());
    expectSecurityHeaders(head);
    for (const char *path : {"/", "/api/overview", "/capability", "/unit?serial=SN-1"})
        EXPECT_EQ(exchange(port, get("HEAD", QLatin1String(path))).status, 200) << path;

    const HttpAnswer post = exchange(
        port, get("POST", QStringLiteral("/api/overview"), "127.0.0.1", "Content-Length: 2\r\n") + "{}");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.header("Allow"), QByteArray("GET, HEAD"));
    expectSecurityHeaders(post);

    const HttpAnswer unknown = exchange(port, get("GET", QStringLiteral("/admin")));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_TRUE(unknown.body.contains("There is no page /admin.")) << unknown.body.toStdString();
    expectSecurityHeaders(unknown);

    // A page of another site pointing its own name at this address reads nothing.
    for (const char *host : {"evil.example", "evil.example:8080"}) {
        const HttpAnswer foreign = exchange(port, get("GET", QStringLiteral("/api/overview"), host));
        EXPECT_EQ(foreign.status, 403) << host;
        EXPECT_FALSE(foreign.body.contains("units")) << host;
    }
    options.allowedHosts = {QStringLiteral("floor.plant")};
    start();
    EXPECT_EQ(exchange(port, get("GET", QStringLiteral("/stands"), "floor.plant:8080")).status, 200);
}

TEST_F(FloorHttp, ABigBodyIsRefusedUnread) {
    start();
    // Announced far over the limit: answered at once, though only a little of it ever comes.
    QTcpSocket s;
    send(s, port,
         get("GET", QStringLiteral("/"), "127.0.0.1", "Content-Length: 300000000\r\n") +
             QByteArray(1000, 'x'));
    QByteArray answer;
    for (int i = 0; i < 600 && !answer.contains("\r\n\r\n"); ++i) {
        s.waitForReadyRead(100);
        answer += s.readAll();
    }
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(200).toStdString();
    EXPECT_TRUE(closedByServer(s));
    // Chunked, with no length announced: refused before a byte of it is read.
    QByteArray chunked;
    for (int i = 0; i < 3; ++i)
        chunked += "1000\r\n" + QByteArray(4096, 'y') + "\r\n";
    const HttpAnswer a =
        exchange(port, get("GET", QStringLiteral("/"), "127.0.0.1", "Transfer-Encoding: chunked\r\n") +
                           chunked + "0\r\n\r\n");
    EXPECT_EQ(a.status, 411);
    // A small body is read and the page answered.
    EXPECT_EQ(
        exchange(port, get("GET", QStringLiteral("/stands"), "127.0.0.1", "Content-Length: 3\r\n") + "abc")
            .status,
        200);
}

TEST_F(FloorHttp, SlowAndIdleClientsAreClosedAndTheRestRefusedFast) {
    start();
    // Half a request, then nothing.
    QTcpSocket slow;
    send(slow, port, "GET /stands HTTP/1.1\r\nHo");
    EXPECT_TRUE(closedByServer(slow));

    // As many idle connections as the server takes; the next one is closed without an answer.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (unsigned i = 0; i < options.limits.connections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(idle.back()->waitForConnected(30000));
    }
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(extra.waitForConnected(30000));
    extra.write(get("GET", QStringLiteral("/stands")));
    extra.waitForBytesWritten(1000); // may fail: the server may have closed it already
    EXPECT_EQ(answerOn(extra).status, 0);
    // The idle ones time out, and the floor answers again once it has let them go.
    for (auto &s : idle)
        EXPECT_TRUE(closedByServer(*s));
    int status = 0;
    for (int i = 0; i < 300 && status != 200; ++i)
        status = exchange(port, get("GET", QStringLiteral("/stands"))).status;
    EXPECT_EQ(status, 200);
}

// One address that holds its share of connections open is refused more, while another address
// is still answered: a client dripping bytes cannot lock the floor out.
TEST_F(FloorHttp, OneAddressHoldsOnlyItsShareOfTheConnections) {
    options.limits.perAddress = 3;
    options.limits.idleSeconds = 30;
    start();
    const auto from = [&](const char *address) {
        auto s = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(s->bind(QHostAddress(QLatin1String(address))));
        s->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(s->waitForConnected(30000));
        return s;
    };
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (unsigned i = 0; i < options.limits.perAddress; ++i) {
        held.push_back(from("127.0.0.1"));
        held.back()->write("GET /stands HTTP/1.1\r\nHo"); // and no more
        EXPECT_TRUE(held.back()->waitForBytesWritten(30000));
    }
    auto more = from("127.0.0.1");
    more->write(get("GET", QStringLiteral("/stands")));
    more->waitForBytesWritten(1000); // may fail: the server may have closed it already
    EXPECT_EQ(answerOn(*more).status, 0);
    auto other = from("127.0.0.2");
    other->write(get("GET", QStringLiteral("/stands")));
    EXPECT_EQ(answerOn(*other).status, 200);
}

TEST_F(FloorHttp, AFileReplacedOrRemovedUnderTheServerIsNoticed) {
    start();
    EXPECT_EQ(units(), 7);
    {
        const QString next = dir.filePath(QStringLiteral("next.sqlite"));
        ResultsDatabase writer = ResultsDatabase::sqlite(next);
        writer.insert(sampleIdentity(QStringLiteral("ONLY-1"), QStringLiteral("PASS"),
                                     QDateTime(FloorToday, QTime(8, 0), Qt::UTC), 1));
    }
    // As a restore or a copy from another floor does it: renamed over the old file.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("next.sqlite"))).constData(),
                       QFile::encodeName(path).constData()),
              0);
    EXPECT_EQ(units(), 1);
    ASSERT_TRUE(QFile::remove(path));
    for (const char *target : {"/api/overview?range=today", "/stands"}) {
        const HttpAnswer gone = exchange(port, get("GET", QLatin1String(target)));
        EXPECT_EQ(gone.status, 503) << target;
        EXPECT_TRUE(gone.body.contains("file is gone")) << gone.body.toStdString();
        EXPECT_FALSE(gone.body.contains(dir.path().toUtf8())) << "no file path in an answer";
    }
}

TEST_F(FloorHttp, ALockedDatabaseAnswers503ForEachRequestOnItsOwn) {
    options.requestWait = std::chrono::milliseconds(3000); // shorter than SQLite's busy wait
    start();
    EXPECT_EQ(units(), 7); // the attempts are in memory; the pages below still read the file
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    writer.setDatabaseName(path);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(QSqlQuery(writer).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // More requests than the cheap pages' threads: each is answered within its own wait, not
    // queued behind the others' busy waits.
    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    for (int i = 0; i < 6; ++i) {
        waiting.push_back(std::make_unique<QTcpSocket>());
        send(*waiting.back(), port, get("GET", QStringLiteral("/unit?serial=SN-%1").arg(i)));
    }
    for (auto &s : waiting) {
        const HttpAnswer a = answerOn(*s);
        EXPECT_EQ(a.status, 503) << a.body.left(300).toStdString();
        EXPECT_FALSE(a.body.contains(dir.path().toUtf8()));
    }
    QSqlQuery(writer).exec(QStringLiteral("ROLLBACK"));
    writer.close();
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    EXPECT_EQ(exchange(port, get("GET", QStringLiteral("/unit?serial=SN-1"))).status, 200);
}

} // namespace

} // namespace korvane::test
