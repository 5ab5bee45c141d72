#pragma once
#include "floor/FloorRoutes.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// Which Host headers name this server. A page in a browser on the same computer could otherwise
// read the API through a name of its own that it points at 127.0.0.1 (DNS rebinding): only the
// listen address, "localhost" when listening there, an address literal when listening on all
// addresses, and the names the operator allows (--allow-host) are served.
struct HostPolicy {
    QHostAddress listen;
    QStringList names;
    bool allows(const QByteArray &hostHeader) const;
};

// What is refused before any work and before reading a body: a foreign Host (403), a method
// other than GET and HEAD (405 with Allow), a body over `bodyLimit` bytes (413). Nothing when the
// request may go on.
std::optional<FloorAnswer> refusalOf(const HostPolicy &hosts, const QByteArray &method,
                                     const QByteArray &host, const QString &path,
                                     std::optional<quint64> contentLength, quint64 bodyLimit);
FloorAnswer bodyTooLarge(const QString &path, quint64 bodyLimit);
// 411 for a chunked body: its size is known only by reading it.
FloorAnswer lengthRequired(const QString &path);

// The headers every answer carries, errors included: nothing loaded from elsewhere, no script,
// no frame around the page, nothing cached.
const std::vector<std::pair<const char *, const char *>> &securityHeaders();

} // namespace korvane
