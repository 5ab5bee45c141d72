#pragma once
#include "analytics/FloorTime.h"
#include "floor/FloorGate.h"
#include "floor/FloorLane.h"
#include "floor/HttpDaemon.h"

#include <QDateTime>
#include <QHostAddress>
#include <QStringList>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <memory>

namespace korvane {

struct FloorServerOptions {
    HttpLimits limits;
    QStringList allowedHosts; // names besides the listen address (--allow-host)
    // Heavy pages (overview, capability, charts) on one lane, the cheap ones (units, stands,
    // downloads) on another, so a cheap page never waits behind a year's overview.
    int heavyThreads = 3, lightThreads = 2;
    // The longest a request waits for its answer, queue included; then 503.
    std::chrono::milliseconds requestWait{15000};
    FloorCalendar calendar; // the floor's zone and shifts ([Floor] of its settings)
};

// The floor over HTTP: GET and HEAD of every page and API path of floorAnswer, nothing that
// writes, with the limits a plant network needs. Pages may not load anything from elsewhere,
// nor run script, whatever a record holds.
class FloorServer {
public:
    using Today = std::function<QDate()>;
    explicit FloorServer(
        DatabaseSettings settings, QString basePath,
        Today today = [] { return QDateTime::currentDateTimeUtc().date(); }, FloorServerOptions options = {});
    // The port it listens on (the one chosen when 0 was asked), or 0 when it cannot listen.
    quint16 listen(const QHostAddress &address, quint16 port);
    // What a GET of the path answers, from a thread of its lane; safe from any thread.
    FloorAnswer answer(const QString &path, const QUrlQuery &query);

private:
    FloorServerOptions options_;
    HostPolicy hosts_;
    std::shared_ptr<SharedLedger> ledger_;
    FloorLane heavy_, light_;
    std::unique_ptr<HttpDaemon> daemon_; // stops before the lanes it waits on
};

} // namespace korvane
