/*
 * Decides from the request line and headers alone whether a request may go on, and supplies the
 * fixed headers for answers. refusalOf() asks HostPolicy first, which reduces the Host header to a
 * bare name and compares it with the allowed names and the listen address. An empty result means
 * no objection; otherwise the result is the finished error answer.
 */
#include "floor/FloorGate.h"

namespace korvane {

namespace {

// "name", "name:8080", "[::1]:8080", "127.0.0.1" → the name or address, lower case.
QString hostName(const QByteArray &header) {
    QString host = QString::fromLatin1(header).trimmed().toLower();
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        // For "[::1]:8080" the bracket closes at index 4, so three characters from index 1 give
        // "::1". Without a closing bracket the name is empty, which allows() refuses.
        return close < 0 ? QString() : host.mid(1, close - 1);
    }
    // Only a single colon marks a port; an IPv6 address without brackets has several and stays
    // whole.
    if (host.count(QLatin1Char(':')) == 1) host = host.left(host.indexOf(QLatin1Char(':')));
    // A fully qualified "name." means the same host as "name".
    if (host.endsWith(QLatin1Char('.'))) host.chop(1);
    return host;
}

bool listensEverywhere(const QHostAddress &a) {
    return a == QHostAddress::Any || a == QHostAddress::AnyIPv4 || a == QHostAddress::AnyIPv6;
}

} // namespace

bool HostPolicy::allows(const QByteArray &hostHeader) const {
    const QString host = hostName(hostHeader);
    if (host.isEmpty()) return false;
    for (const QString &name : names)
        if (host.compare(name, Qt::CaseInsensitive) == 0) return true;
    const bool everywhere = listensEverywhere(listen);
    // Decided before the literal check, because "localhost" is a name and would not parse as an
    // address.
    if (host == QLatin1String("localhost")) return everywhere || listen.isLoopback();
    // An address typed as such was never looked up, so no other site's name can stand behind it.
    const QHostAddress literal(host);
    if (literal.isNull()) return false;
    return everywhere || literal.isEqual(listen, QHostAddress::TolerantConversion);
}

FloorAnswer bodyTooLarge(const QString &path, quint64 bodyLimit) {
    return floorFailure(path, 413, QStringLiteral("Request too large"),
                        QStringLiteral("The floor reads no request body over %1 bytes.").arg(bodyLimit));
}

FloorAnswer lengthRequired(const QString &path) {
    return floorFailure(path, 411, QStringLiteral("Length required"),
                        QStringLiteral("The floor reads no request body of unannounced length."));
}

std::optional<FloorAnswer> refusalOf(const HostPolicy &hosts, const QByteArray &method,
                                     const QByteArray &host, const QString &path,
                                     std::optional<quint64> contentLength, quint64 bodyLimit) {
    // The host comes first, so a request under a foreign name gets 403 whatever its method or
    // length.
    if (!hosts.allows(host))
        return floorFailure(path, 403, QStringLiteral("Forbidden"),
                            QStringLiteral("This server does not answer for that host name; its operator "
                                           "can allow a name with --allow-host."));
    if (method != "GET" && method != "HEAD") {
        FloorAnswer a = floorFailure(path, 405, QStringLiteral("Method not allowed"),
                                     QStringLiteral("The floor only reads: GET and HEAD."));
        a.allow = "GET, HEAD";
        return a;
    }
    // A body of exactly bodyLimit bytes passes. Without an announced length there is nothing to
    // compare here.
    if (contentLength && *contentLength > bodyLimit) return bodyTooLarge(path, bodyLimit);
    return std::nullopt;
}

const std::vector<std::pair<const char *, const char *>> &securityHeaders() {
    // Built once and returned by reference, valid until the program ends. form-action and
    // frame-ancestors are spelled out because default-src does not cover them.
    static const std::vector<std::pair<const char *, const char *>> headers{
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"}};
    return headers;
}

} // namespace korvane
