/*
 * Runs libmicrohttpd and carries each request from its first line to its queued answer. The
 * library calls uriLogged, which creates the Request, then request once or more for the headers
 * and any body, and finally completed, which frees it. The gate may refuse on the first call;
 * otherwise a body is dropped and the work callback builds the answer. Each connection has its own
 * thread, so gate and work may be called from several threads at once.
 */
#include "floor/HttpDaemon.h"

#include "floor/FloorGate.h"

#include <arpa/inet.h>
#include <cstring>
#include <limits>
#include <microhttpd.h>
#include <netinet/in.h>

namespace korvane {

// One request's state from its first line to its answer.
struct HttpDaemon::Request {
    QByteArray uri; // as the client sent it, so the query is decoded once, by QUrl
    // started means the headers have passed their checks, answered that a response was chosen;
    // without the second, a later call for the same request would queue another.
    bool started = false, answered = false;
};

struct Callbacks {
    static void *uriLogged(void *, const char *uri, MHD_Connection *) {
        auto *r = new HttpDaemon::Request;
        // Copies the text, which belongs to the library. The returned pointer becomes the
        // request's state in the later callbacks.
        r->uri = QByteArray(uri);
        return r;
    }

    static void completed(void *, MHD_Connection *, void **state, MHD_RequestTerminationCode) {
        // The library calls this however the request ended, so a connection cut off halfway frees
        // its Request too.
        delete static_cast<HttpDaemon::Request *>(*state);
        *state = nullptr;
    }

    static MHD_Result send(MHD_Connection *c, const FloorAnswer &a) {
        // MUST_COPY because the answer is often a temporary that is gone before its bytes are
        // sent.
        MHD_Response *response = MHD_create_response_from_buffer(
            std::size_t(a.body.size()), const_cast<char *>(a.body.constData()), MHD_RESPMEM_MUST_COPY);
        if (!response) return MHD_NO;
        for (const auto &[name, value] : securityHeaders())
            MHD_add_response_header(response, name, value);
        MHD_add_response_header(response, "Content-Type", a.contentType.constData());
        if (!a.disposition.isEmpty())
            MHD_add_response_header(response, "Content-Disposition", a.disposition.constData());
        if (!a.allow.isEmpty()) MHD_add_response_header(response, "Allow", a.allow.constData());
        const MHD_Result queued = MHD_queue_response(c, unsigned(a.status), response);
        // Gives up only this function's reference; a queued response is kept by the library until
        // it is sent.
        MHD_destroy_response(response);
        return queued;
    }

    // The body's announced length; a chunked body announces none and is refused unread.
    static std::optional<quint64> contentLength(MHD_Connection *c) {
        const char *length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length");
        if (!length) return std::nullopt;
        bool ok = false;
        const quint64 n = QByteArray(length).trimmed().toULongLong(&ok);
        // A length that cannot be read, such as 12x, becomes the largest 64-bit number, so it is
        // not mistaken for a request without a body.
        return ok ? n : std::numeric_limits<quint64>::max();
    }

    static MHD_Result request(void *cls, MHD_Connection *c, const char *, const char *method, const char *,
                              const char *, size_t *uploadSize, void **state) {
        auto &daemon = *static_cast<HttpDaemon *>(cls);
        auto *r = static_cast<HttpDaemon::Request *>(*state);
        if (!r) return MHD_NO; // every request passes the URI log first
        if (r->answered) {
            *uploadSize = 0; // a refused body is not read; the connection closes after the answer
            return MHD_YES;
        }
        const QUrl url = QUrl::fromEncoded(r->uri);
        const QString path = url.path();
        if (!r->started) {
            r->started = true;
            if (MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Transfer-Encoding")) {
                r->answered = true;
                return send(c, lengthRequired(path));
            }
            const char *host = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Host");
            const auto length = contentLength(c);
            if (auto refusal = daemon.gate_(QByteArray(method), QByteArray(host ? host : ""), path, length)) {
                r->answered = true;
                return send(c, *refusal);
            }
            // Returning without an answer asks the library to go on. A body of 10 bytes then
            // arrives in one or more calls with a non-zero uploadSize, and a last call with zero
            // falls through to the work below.
            if (length.value_or(0) > 0) return MHD_YES; // the body, within the limit, comes first
        } else if (*uploadSize > 0) {
            *uploadSize = 0; // read and dropped: no page takes a body
            return MHD_YES;
        }
        r->answered = true;
        return send(c, daemon.work_(url));
    }
};

HttpDaemon::HttpDaemon(HttpLimits limits, Gate gate, Work work)
    : limits_(limits), gate_(std::move(gate)), work_(std::move(work)) {}

HttpDaemon::~HttpDaemon() {
    // Stopping waits for the library's threads, so no callback can reach this object once it is
    // destroyed.
    if (daemon_) MHD_stop_daemon(daemon_);
}

quint16 HttpDaemon::listen(const QHostAddress &address, quint16 port) {
    // Large enough for either address family, and zeroed so that fields not set below are zero.
    sockaddr_storage at{};
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&at);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        flags |= MHD_USE_IPv6;
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&at);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        // toIPv4Address gives the number in host order, so it needs htonl; the IPv6 bytes above
        // are already in network order and are copied as they stand.
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    daemon_ = MHD_start_daemon(flags, port, nullptr, nullptr, &Callbacks::request, this, MHD_OPTION_SOCK_ADDR,
                               &at, MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::uriLogged, nullptr,
                               MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::completed, nullptr,
                               MHD_OPTION_CONNECTION_LIMIT, limits_.connections,
                               MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits_.perAddress,
                               MHD_OPTION_CONNECTION_TIMEOUT, limits_.idleSeconds, MHD_OPTION_END);
    if (!daemon_) return 0;
    // With port 0 the system picks a free one, so the real port has to be asked for after the
    // start.
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    return info ? quint16(info->port) : 0;
}

} // namespace korvane
