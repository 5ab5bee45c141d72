#pragma once
#include "floor/FloorQueries.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrlQuery>

namespace korvane {

struct FloorAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QByteArray disposition; // a download's Content-Disposition; empty for pages
    QByteArray allow;       // the methods a 405 names
};

// What each path answers: the pages at /, /capability, /chart, /unit and /stands, and the same
// figures as JSON under /api/ (overview, capability, chart, unit, stands), and a record's data
// file at /unit/data?id=N and its report PDF at /unit/report?id=N. Apart from HTTP so
// tests can ask without a socket. `today` is the UTC date "today" and the default ranges mean.
FloorAnswer floorAnswer(FloorQueries &queries, const QString &path, const QUrlQuery &query, QDate today);

// Every path floorAnswer knows, for the server to route.
const QStringList &floorPaths();

// An error as the path's kind answers it: JSON under /api/, else the floor's own page.
FloorAnswer floorFailure(const QString &path, int status, const QString &title, const QString &message);
FloorAnswer unknownPath(const QString &path);
// 503 with a reason that names no file and no server.
FloorAnswer databaseUnavailable(const QString &path, const QString &why);

} // namespace korvane
