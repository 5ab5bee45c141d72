/*
 * Answers floor requests on two lanes of worker threads and, once listen is called, offers those
 * answers over HTTP. A request passes the gate, answer picks a lane by path, and a FloorWorker
 * there produces the page unless the wait runs out first, which gives a 503. The workers of both
 * lanes share one ledger.
 */
#include "floor/FloorServer.h"

#include <QSet>

namespace korvane {

namespace {

// Paths not listed run on the light lane, so a new page with long queries belongs here. /units
// reads one page of rows and stays light, while /csv/units reads them all.
bool isHeavy(const QString &path) {
    static const QSet<QString> heavy{QStringLiteral("/"),
                                     QStringLiteral("/api/overview"),
                                     QStringLiteral("/capability"),
                                     QStringLiteral("/api/capability"),
                                     QStringLiteral("/chart"),
                                     QStringLiteral("/api/chart"),
                                     QStringLiteral("/csv/overview"),
                                     QStringLiteral("/csv/capability"),
                                     QStringLiteral("/csv/chart"),
                                     QStringLiteral("/csv/units")};
    return heavy.contains(path);
}

} // namespace

FloorServer::FloorServer(DatabaseSettings settings, QString basePath, Today today, FloorServerOptions options)
    : options_(std::move(options)), ledger_(std::make_shared<SharedLedger>()),
      heavy_(options_.heavyThreads,
             [=, this] {
                 // Reads ledger_ and options_ through this, so both must stay declared before the
                 // lanes that call it.
                 return std::make_unique<FloorWorker>(settings, basePath, ledger_, today, options_.calendar);
             }),
      light_(options_.lightThreads, [=, this] {
          return std::make_unique<FloorWorker>(settings, basePath, ledger_, today, options_.calendar);
      }) {
    // Every attempt read into memory before the first page asks (a year's half a million take a
    // second or two); a page asked meanwhile waits for it.
    heavy_.post([](FloorWorker &w) { return w.answer(QStringLiteral("/api/stands"), {}); });
}

FloorAnswer FloorServer::answer(const QString &path, const QUrlQuery &query) {
    // Tested before a lane is chosen, so an unknown path takes up no worker.
    if (!floorPaths().contains(path)) return unknownPath(path);
    FloorLane &lane = isHeavy(path) ? heavy_ : light_;
    // By value: a job may still run after its client was answered 503 and its request is gone.
    const auto answer = lane.run([path, query](FloorWorker &w) { return w.answer(path, query); },
                                 FloorLane::Clock::now() + options_.requestWait);
    // The deadline is a fixed moment, so queueing counts: of the default 15 seconds, 10 spent
    // waiting leave 5 for the work.
    if (answer) return *answer;
    return databaseUnavailable(path, QStringLiteral("The floor did not finish this page in time (the "
                                                    "database is busy or locked); ask again shortly."));
}

quint16 FloorServer::listen(const QHostAddress &address, quint16 port) {
    // Set before the daemon starts, because its threads read hosts_ through the gate.
    hosts_ = {address, options_.allowedHosts};
    daemon_ = std::make_unique<HttpDaemon>(
        options_.limits,
        [this](const QByteArray &method, const QByteArray &host, const QString &path,
               std::optional<quint64> length) {
            return refusalOf(hosts_, method, host, path, length, options_.limits.bodyBytes);
        },
        [this](const QUrl &url) { return answer(url.path(), QUrlQuery(url)); });
    const quint16 bound = daemon_->listen(address, port);
    if (bound == 0) daemon_.reset();
    return bound;
}

} // namespace korvane
