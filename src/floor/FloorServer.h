#pragma once
#include "floor/FloorQueries.h"

#include <QHostAddress>
#include <QHttpServer>
#include <functional>

namespace korvane {

// The floor over HTTP: GET only, every page and API path of floorAnswer, nothing that writes.
// Pages may not load anything from elsewhere, nor run script, whatever a record holds.
class FloorServer {
public:
    using Today = std::function<QDate()>;
    explicit FloorServer(
        FloorQueries &queries, Today today = [] { return QDateTime::currentDateTimeUtc().date(); });
    // The port it listens on (the one chosen when 0 was asked), or 0 when it cannot listen.
    quint16 listen(const QHostAddress &address, quint16 port);

private:
    FloorQueries &queries_;
    Today today_;
    QHttpServer server_;
};

} // namespace korvane
