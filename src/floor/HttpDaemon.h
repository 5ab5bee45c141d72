#pragma once
#include "floor/FloorRoutes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QUrl>
#include <functional>
#include <optional>

struct MHD_Daemon;

namespace korvane {

struct HttpLimits {
    unsigned connections = 64; // beyond it a connection is closed at once
    // Of those, what one address may hold: a client that drips bytes keeps each of its connections
    // past the idle timeout, and with all of them would lock everyone else out. A reverse proxy
    // is one address too, so this leaves it room.
    unsigned perAddress = 16;
    unsigned idleSeconds = 15;     // a connection that sends or takes nothing that long is closed
    quint64 bodyBytes = 16 * 1024; // a request body beyond it is answered 413 without reading it
};

// libmicrohttpd behind the floor: every connection on a thread of its own, so a slow page holds
// up only its own client, with the limits above. `gate` may refuse a request from its method,
// Host and announced body before anything else; `work` answers the rest. Neither may throw.
class HttpDaemon {
public:
    using Gate =
        std::function<std::optional<FloorAnswer>(const QByteArray &method, const QByteArray &host,
                                                 const QString &path, std::optional<quint64> contentLength)>;
    using Work = std::function<FloorAnswer(const QUrl &url)>;

    HttpDaemon(HttpLimits limits, Gate gate, Work work);
    HttpDaemon(const HttpDaemon &) = delete;
    HttpDaemon &operator=(const HttpDaemon &) = delete;
    ~HttpDaemon();

    // The port it listens on (the one chosen when 0 was asked), or 0 when it cannot listen.
    quint16 listen(const QHostAddress &address, quint16 port);

    struct Request;

private:
    friend struct Callbacks;
    HttpLimits limits_;
    Gate gate_;
    Work work_;
    MHD_Daemon *daemon_ = nullptr;
};

} // namespace korvane
