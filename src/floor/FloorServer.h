#pragma once
#include "floor/FloorDatabase.h"
#include "floor/FloorQueries.h"
#include "floor/FloorRoutes.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QUrlQuery>
#include <functional>

namespace korvane {

// The floor over HTTP: GET only, every page and API path of floorAnswer, nothing that writes.
// Pages may not load anything from elsewhere, nor run script, whatever a record holds.
class FloorServer {
public:
    using Today = std::function<QDate()>;
    explicit FloorServer(
        FloorDatabase &db, Today today = [] { return QDateTime::currentDateTimeUtc().date(); });
    // The port it listens on (the one chosen when 0 was asked), or 0 when it cannot listen.
    quint16 listen(const QHostAddress &address, quint16 port);
    // What a GET of the path answers, after opening the connection again once when it broke.
    FloorAnswer answer(const QString &path, const QUrlQuery &query);

private:
    FloorDatabase &db_;
    FloorQueries queries_;
    Today today_;
    QHttpServer server_;
};

} // namespace korvane
