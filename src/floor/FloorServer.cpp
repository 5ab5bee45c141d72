#include "floor/FloorServer.h"

#include "floor/FloorRoutes.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace korvane {

FloorServer::FloorServer(FloorQueries &queries, Today today) : queries_(queries), today_(std::move(today)) {
    for (const QString &path : floorPaths())
        server_.route(path, QHttpServerRequest::Method::Get, [this, path](const QHttpServerRequest &request) {
            const FloorAnswer a = floorAnswer(queries_, path, request.query(), today_());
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

quint16 FloorServer::listen(const QHostAddress &address, quint16 port) {
    return server_.listen(address, port);
}

} // namespace korvane
