#include "floor/FloorServer.h"

#include "floor/FloorRoutes.h"
#include "history/HistoryError.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace korvane {

FloorServer::FloorServer(FloorDatabase &db, Today today)
    : db_(db), queries_(db.connection(), db.where()), today_(std::move(today)) {
    for (const QString &path : floorPaths())
        server_.route(path, QHttpServerRequest::Method::Get, [this, path](const QHttpServerRequest &request) {
            const FloorAnswer a = answer(path, request.query());
            QHttpServerResponse response(a.contentType, a.body,
                                         static_cast<QHttpServerResponse::StatusCode>(a.status));
            response.setHeader("Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
            response.setHeader("X-Content-Type-Options", "nosniff");
            response.setHeader("Cache-Control", "no-store");
            if (!a.disposition.isEmpty()) response.setHeader("Content-Disposition", a.disposition);
            return response;
        });
}

FloorAnswer FloorServer::answer(const QString &path, const QUrlQuery &query) {
    FloorAnswer a = floorAnswer(queries_, path, query, today_());
    // A server restart leaves the connection broken; open it again once rather than answering
    // 503 until the floor is restarted too. A slow query on a live connection is left alone.
    if (a.status != 503 || db_.answers()) return a;
    try {
        db_.reconnect();
    } catch (const HistoryError &) {
        return a;
    }
    return floorAnswer(queries_, path, query, today_());
}

quint16 FloorServer::listen(const QHostAddress &address, quint16 port) {
    return server_.listen(address, port);
}

} // namespace korvane
