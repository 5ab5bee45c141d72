// TLS to the results database, the stand and the floor alike: the throw-away server on a loopback
// port with a certificate this test makes, then with TLS switched off. Each SslMode must connect
// or refuse the same way, with the same message, for both.
#include "floor/FloorDatabase.h"
#include "history/HistoryError.h"
#include "history/ResultsDatabase.h"
#include "support/UnitRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace korvane::test {

namespace {

// Runs the openssl command line tool and reports a failure with its output, so callers only pass
// the false on. A timeout, a crash and a non-zero exit code all count as failure.
bool openssl(const QStringList &arguments) {
    QProcess p;
    // openssl writes its errors to standard error; merged, they reach the readAll() in the failure
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // The exit status and code mean something only once the process has ended, so the wait comes
    // first and the && stops there when a minute runs out.
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done)
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": " << p.readAll().toStdString();
    return done;
}

// A certificate authority and a server certificate it signed, for the name "localhost" only.
bool makeCertificates(const QTemporaryDir &dir) {
    const auto at = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    QFile ext(at("san.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0) return false;
    // Closed before openssl runs: the other process must find the whole line on disk, not in this
    // object's buffer.
    ext.close();
    // Two self-signed authorities. Only "ca" signs the server's certificate below; "stranger" is
    // there to be a readable root that did not.
    for (const char *ca : {"ca", "stranger"})
        if (!openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      QStringLiteral("/CN=Korvane test %1").arg(QLatin1String(ca)), "-keyout",
                      at(ca) + QStringLiteral(".key"), "-out", at(ca) + QStringLiteral(".crt")}))
            return false;
    // A request first, then its signing by "ca". The name goes in through -extfile at the signing
    // step, which writes the final certificate.
    return openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout",
                    at("server.key"), "-out", at("server.csr")}) &&
           openssl({"x509", "-req", "-in", at("server.csr"), "-CA", at("ca.crt"), "-CAkey", at("ca.key"),
                    "-CAcreateserial", "-days", "2", "-extfile", at("san.ext"), "-out", at("server.crt")});
}

// Beside the server's data, where its account can read them; the key as strict as the server
// asks: its own 0600, or root's with the server's group 0640 when the test runs as root.
std::optional<QString> installForServer(const QTemporaryDir &dir, const char *name) {
    // PGHOST is the server's socket directory, so its parent is the place that also holds
    // server.log.
    const QString top = qEnvironmentVariable("PGHOST") + QStringLiteral("/..");
    const QString to = QFileInfo(top + QLatin1Char('/') + QLatin1String(name)).absoluteFilePath();
    // QFile::copy does not overwrite, so a file left at the target would make it fail.
    QFile::remove(to);
    if (!QFile::copy(dir.filePath(QLatin1String(name)), to)) return std::nullopt;
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (QByteArray(name).endsWith(".crt")) mode |= QFile::ReadGroup | QFile::ReadOther;
    // The group is taken from server.log, a file already beside the data, rather than from a fixed
    // account name.
    if (::geteuid() == 0) {
        mode |= QFile::ReadGroup;
        if (::chown(to.toLocal8Bit().constData(), 0,
                    QFileInfo(top + QStringLiteral("/server.log")).groupId()) != 0)
            return std::nullopt;
    }
    // Set last, once the group is right: a .crt ends as 0644, a key as 0600, or 0640 under root.
    if (!QFile::setPermissions(to, mode)) return std::nullopt;
    return to;
}

// With no port given to listen() the system picks an unused one. The probe closes on return, which
// leaves the port for the server to bind; 0 means that listening failed.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool restartOn(quint16 port) {
    // Stopped before the variables change and started after, so the new address and port are in
    // the environment for the start alone.
    if (!PostgresDatabase::control("stop")) return false;
    qputenv("KORVANE_PG_LISTEN", "127.0.0.1");
    qputenv("KORVANE_PG_PORT", QByteArray::number(port));
    qputenv("PGPORT", QByteArray::number(port)); // the superuser's socket moves with the port
    if (PostgresDatabase::control("start")) return true;
    // A server that does not start says why only in its log, so the last 2000 bytes go into the
    // test's failure.
    QFile log(qEnvironmentVariable("PGHOST") + QStringLiteral("/../server.log"));
    if (log.open(QIODevice::ReadOnly)) ADD_FAILURE() << log.readAll().right(2000).toStdString();
    return false;
}

// The stand's and the floor's answer to one setting: nothing when connected, else the refusal.
struct Outcome {
    std::optional<QString> stand, floor;
    // Stays false after a refusal or a failed query, so it says something only when the floor
    // connected.
    bool floorEncrypted = false;
};

// Two separate try blocks, so that a refusal of the stand does not keep the floor from being
// tried. Only HistoryError counts as a refusal; another exception ends the test.
Outcome connectBoth(const DatabaseSettings &settings) {
    Outcome o;
    try {
        ResultsDatabase stand = ResultsDatabase::postgres(settings);
    } catch (const HistoryError &e) {
        o.stand = e.text();
    }
    try {
        FloorDatabase floor(settings, QString());
        // Asks the server about this very session: pg_stat_ssl has a row per backend, and
        // pg_backend_pid() picks our own.
        QSqlQuery q(floor.connection());
        o.floorEncrypted =
            q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && q.next() &&
            q.value(0).toBool();
    } catch (const HistoryError &e) {
        o.floor = e.text();
    }
    return o;
}

struct SslCase {
    const char *host, *rootCertificate, *sslMode;
    // encrypted is compared only in rows where connects is true.
    bool connects, encrypted;
};

void expectBoth(const DatabaseSettings &server, const QTemporaryDir &dir, const SslCase &c) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(c.host), QLatin1String(c.rootCertificate), QLatin1String(c.sslMode))
                     .toStdString());
    DatabaseSettings settings = server;
    settings.Host = QLatin1String(c.host);
    settings.SslMode = QLatin1String(c.sslMode);
    // libpq reads this variable from the process environment when it connects, so it must be set
    // before connectBoth and reaches both programs alike.
    qputenv("PGSSLROOTCERT", dir.filePath(QLatin1String(c.rootCertificate)).toUtf8());
    const Outcome o = connectBoth(settings);
    // An empty optional means connected, so !o.stand is compared with connects; the text of an
    // unexpected refusal is printed.
    EXPECT_EQ(!o.stand, c.connects) << o.stand.value_or(QString()).toStdString();
    EXPECT_EQ(!o.floor, c.connects) << o.floor.value_or(QString()).toStdString();
    EXPECT_EQ(o.stand, o.floor); // refused with the stand's own message
    if (c.connects) {
        EXPECT_EQ(o.floorEncrypted, c.encrypted);
    }
}

TEST(DatabaseTls, VerifyFullConnectsWhereItShouldAndRefusesWhereItShould) {
    PostgresDatabase server;
    ASSERT_TRUE(server.ok());
    QTemporaryDir dir;
    ASSERT_TRUE(makeCertificates(dir));
    for (const auto &[file, key] :
         {std::pair{"server.crt", "ssl_cert_file"}, std::pair{"server.key", "ssl_key_file"}}) {
        const auto at = installForServer(dir, file);
        ASSERT_TRUE(at) << file;
        ASSERT_TRUE(PostgresDatabase::asSuperuser(
            QStringLiteral("ALTER SYSTEM SET %1 = '%2'").arg(QLatin1String(key), *at)));
    }
    // ALTER SYSTEM only writes the server's configuration. The certificate, the key and this
    // switch take effect together at the restart below.
    ASSERT_TRUE(PostgresDatabase::asSuperuser(QStringLiteral("ALTER SYSTEM SET ssl = on")));
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(restartOn(port));
    DatabaseSettings settings = server.settings();
    // The fixture's settings are kept except for the port, which restartOn has just moved.
    settings.Port = port;

    // "missing" names no file: libpq then has no root certificate to check against.
    for (const SslCase &c : {SslCase{"localhost", "ca.crt", "verify-full", true, true},
                             SslCase{"localhost", "ca.crt", "verify-ca", true, true},
                             SslCase{"127.0.0.1", "ca.crt", "verify-full", false, false}, // not its name
                             SslCase{"127.0.0.1", "ca.crt", "verify-ca", true, true},
                             SslCase{"localhost", "stranger.crt", "verify-full", false, false},
                             SslCase{"localhost", "missing.crt", "verify-full", false, false},
                             SslCase{"localhost", "missing.crt", "require", true, true},
                             SslCase{"localhost", "missing.crt", "disable", true, false}})
        expectBoth(settings, dir, c);

    // The same port again, now without TLS: verify-full and require must refuse rather than fall
    // back, while prefer goes on unencrypted.
    ASSERT_TRUE(PostgresDatabase::asSuperuser(QStringLiteral("ALTER SYSTEM SET ssl = off")));
    ASSERT_TRUE(restartOn(port));
    for (const SslCase &c : {SslCase{"localhost", "ca.crt", "verify-full", false, false},
                             SslCase{"localhost", "missing.crt", "require", false, false},
                             SslCase{"localhost", "missing.crt", "prefer", true, false}})
        expectBoth(settings, dir, c);
}

// No server is started here, since the refusal has to come from the setting itself. The underscore
// in verify_full is the point: libpq's name for the mode has a hyphen.
TEST(DatabaseTls, AnSslModeLibpqDoesNotKnowIsRefusedByBoth) {
    DatabaseSettings settings;
    settings.Driver = QStringLiteral("postgresql");
    settings.SslMode = QStringLiteral("verify_full");
    const Outcome o = connectBoth(settings);
    // Both must have refused before the optionals are dereferenced below.
    ASSERT_TRUE(o.stand && o.floor);
    EXPECT_EQ(*o.stand, *o.floor);
    EXPECT_TRUE(o.stand->contains(QStringLiteral("SslMode=verify_full"))) << o.stand->toStdString();
}

} // namespace

} // namespace korvane::test
