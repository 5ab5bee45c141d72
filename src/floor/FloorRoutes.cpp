/*
 * Turns a path and its query parameters into a finished answer: status, content type, body and,
 * for downloads, a file name. floorAnswer looks the path up in one table; the handler found there
 * reads its parameters through the small helpers, asks FloorQueries and passes the result to a
 * page, JSON or CSV writer. Helpers report bad input by throwing, and floorAnswer turns BadRequest
 * into 400, NotFound into 404 and HistoryError into 503. The same table supplies floorPaths, so a
 * path added to it is announced to the server too.
 */
#include "floor/FloorRoutes.h"

#include "analytics/FloorCsv.h"
#include "analytics/FloorJson.h"
#include "analytics/FloorPages.h"
#include "analytics/PlanPages.h"
#include "floor/FloorReport.h"
#include "history/HistoryError.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <functional>
#include <map>

namespace korvane {

namespace {

// A page or an API answer from the request's parameters; throws BadRequest for parameters
// that name nothing.
struct BadRequest {
    QString message;
};
// Thrown when the parameters are well formed but name a record, file or revision that does not
// exist, which is what separates a 404 from a 400.
struct NotFound {
    QString message;
};

using Handler = std::function<FloorAnswer(FloorQueries &, const QUrlQuery &, QDate)>;

// FullyDecoded turns percent escapes back into characters, so %2F arrives as a slash; a plus sign
// stays a plus, as QUrlQuery does not read it as a space. An absent parameter and an empty one
// both give an empty string, which is why callers test isEmpty and not presence.
QString param(const QUrlQuery &q, const char *name) {
    return q.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// The page, JSON and CSV handlers of one figure all read their range here, so the same link
// parameters mean the same days in each form.
DateRange rangeOf(FloorQueries &db, const QUrlQuery &q, QDate today) {
    const auto range =
        dateRangeOf(param(q, "range"), param(q, "from"), param(q, "to"), today, db.calendar().zone);
    if (!range)
        throw BadRequest{
            QStringLiteral("The range is range=today, 7d or 30d, or from=YYYY-MM-DD&to=YYYY-MM-DD.")};
    return *range;
}

std::optional<double> limitOf(const QUrlQuery &q, const char *name) {
    const QString text = param(q, name);
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) throw BadRequest{QStringLiteral("%1 is not a number.").arg(QLatin1String(name))};
    return value;
}

// The stands answers show the current day whatever range the link carried, so this takes no query.
DateRange todayOf(FloorQueries &db, QDate today) {
    return {today, today, QStringLiteral("today"), db.calendar().zone};
}

// The choices depend on the range and on the plan already picked, so callers pass the same range
// their figures were computed for.
PageView viewOf(FloorQueries &db, const QUrlQuery &q, const DateRange &range) {
    const FloorFilter filter = floorFilterOf(q);
    return {filter, db.choices(range, filter.plan)};
}

// The range and filter a page without a range of its own carries on its links.
QString contextOf(FloorQueries &db, const QUrlQuery &q, QDate today) {
    // A malformed range still ends in a 400 here, even though the page asking for this shows no
    // range of its own.
    return rangeOf(db, q, today).query() + floorFilterOf(q).query();
}

UnitListAsk unitListAsk(FloorQueries &db, const QUrlQuery &q, QDate today) {
    // Begins with an empty key, which means the first page, and 50 rows to a page; wholeUnitList
    // raises that number for its own use.
    UnitListAsk ask{rangeOf(db, q, today), floorFilterOf(q), param(q, "test"), param(q, "name"), {}, 50};
    const QString after = param(q, "after");
    if (!after.isEmpty()) {
        ask.after = UnitListKey::of(after);
        // A key that does not parse is refused, because going on without one would quietly show
        // the first page again.
        if (!ask.after)
            throw BadRequest{QStringLiteral("after= is where a page ended, as its Next link gives it.")};
    }
    return ask;
}

ControlChart chartOf(FloorQueries &db, const QUrlQuery &q, QDate today) {
    Capability which;
    which.test = param(q, "test");
    which.name = param(q, "name");
    which.unit = param(q, "unit");
    which.low = limitOf(q, "low");
    which.high = limitOf(q, "high");
    // Only the model and the name are required. Test, unit and both limits may be left out and
    // then reach the query empty.
    if (param(q, "model").isEmpty() || which.name.isEmpty())
        throw BadRequest{QStringLiteral("A chart needs a model and a measurement name.")};
    return db.chart(param(q, "model"), which, rangeOf(db, q, today), floorFilterOf(q));
}

QString serialOf(const QUrlQuery &q) {
    // Trimming comes before the test, so a serial of nothing but blanks is refused like a missing
    // one.
    const QString serial = param(q, "serial").trimmed();
    if (serial.isEmpty()) throw BadRequest{QStringLiteral("Give a serial number: /unit?serial=...")};
    return serial;
}

// The serial names the download: only characters no header or file system reads specially, and
// short enough for any file system whatever a stand recorded.
QByteArray disposition(const char *kind, const QString &serial, const char *suffix) {
    constexpr qsizetype LongestName = 64;
    // Cutting first is enough to keep the length, since a replacement never makes the name longer.
    // With kind attachment and suffix .dat, the serial "AB 12/7" gives attachment;
    // filename="AB_12_7.dat".
    QString name = serial.left(LongestName);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("unit");
    return QByteArray(kind) + "; filename=\"" + name.toLatin1() + suffix + '"';
}

FloorAnswer dataFileOf(FloorQueries &db, const QUrlQuery &q) {
    bool ok = false;
    const qint64 id = param(q, "id").toLongLong(&ok);
    // A missing or empty id fails the conversion as well, so it needs no test of its own.
    if (!ok) throw BadRequest{QStringLiteral("Give a record: /unit/data?id=N")};
    const auto file = db.dataFile(id);
    if (!file) throw NotFound{QStringLiteral("There is no whole data file for record %1.").arg(id)};
    return {
        200, "application/octet-stream", file->bytes, disposition("attachment", file->serial, ".dat"), {}};
}

FloorAnswer reportOf(FloorQueries &db, const QUrlQuery &q) {
    bool ok = false;
    const qint64 id = param(q, "id").toLongLong(&ok);
    if (!ok) throw BadRequest{QStringLiteral("Give a record: /unit/report?id=N")};
    const auto record = db.record(id);
    // An unknown id and a record whose data file does not restore both leave pdf empty and share
    // one 404. A pdf exists only if the record was found, so record may be dereferenced below
    // without another test.
    const auto pdf = record ? unitReportPdf(*record) : std::nullopt;
    if (!pdf) throw NotFound{QStringLiteral("There is no whole data file for record %1.").arg(id)};
    return {200, "application/pdf", *pdf, disposition("inline", record->serial, ".pdf"), {}};
}

// Both revisions must have been published; the stored texts are compared as the stands read them.
PlanComparison comparisonOf(FloorQueries &db, const QUrlQuery &q) {
    // Here from and to hold revision names, although the same parameter names mean dates in
    // rangeOf; the two must not be mixed in one handler.
    PlanComparison c{param(q, "name"), param(q, "from"), param(q, "to"), {}};
    if (c.name.isEmpty() || c.from.isEmpty() || c.to.isEmpty())
        throw BadRequest{
            QStringLiteral("Give a plan and two revisions: /plans/diff?name=...&from=...&to=...")};
    const auto from = db.planContent(c.name, c.from);
    const auto to = db.planContent(c.name, c.to);
    if (!from || !to)
        throw NotFound{
            // Names the revision that is missing: with from found it must be to, and when neither
            // was published the message names from.
            QStringLiteral("Plan %1 has no published revision %2.").arg(c.name, from ? c.to : c.from)};
    c.changes = planDiff(from->toUtf8(), to->toUtf8());
    return c;
}

FloorAnswer html(const QString &text) {
    return {200, "text/html; charset=utf-8", text.toUtf8(), {}, {}};
}

// The name may come from a request parameter or a database record, so it goes through disposition,
// which replaces special characters before it reaches the header.
FloorAnswer csv(const QByteArray &bytes, const QString &name) {
    return {200, "text/csv; charset=utf-8", bytes, disposition("attachment", name, ".csv"), {}};
}

// The whole list, however many pages it has, for a spreadsheet.
QByteArray wholeUnitList(FloorQueries &db, UnitListAsk ask) {
    // The ask is taken by value, so the page size and the key can change here without touching the
    // caller's copy, which is still read for the file name.
    ask.pageSize = 1000;
    std::vector<UnitListRow> rows;
    for (;;) {
        // Each page gives the key of the one after it, and an empty key ends the loop. With full
        // pages, a list of 2300 rows takes three queries, for 1000, 1000 and 300 rows. The rows
        // are gathered in memory before the CSV is written.
        UnitList page = db.units(ask);
        rows.insert(rows.end(), page.rows.begin(), page.rows.end());
        if (page.next.isEmpty()) break;
        ask.after = UnitListKey::of(page.next);
    }
    return unitListCsv(rows, !ask.name.isEmpty());
}

FloorAnswer json(const QJsonObject &object) {
    return {200, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), {}, {}};
}

const std::map<QString, Handler> &handlers() {
    // Built once, on the first call. C++ guards the initialisation of a local static, which
    // matters because several worker threads may ask at once; afterwards the map is only read.
    // Keys match whole paths, so /unit/ with a trailing slash does not find /unit.
    static const std::map<QString, Handler> all{
        {QStringLiteral("/"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             // The range is worked out once and used twice, so the figures and the filter choices
             // beside them cover the same days.
             const DateRange r = rangeOf(db, q, t);
             return html(overviewPage(db.overview(r, floorFilterOf(q)), viewOf(db, q, r)));
         }},
        {QStringLiteral("/api/overview"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             QJsonObject o = overviewJson(db.overview(rangeOf(db, q, t), floorFilterOf(q)));
             // The JSON repeats the filter as it was understood, so a client can see which units
             // the figures cover.
             o.insert(QStringLiteral("filters"), filterJson(floorFilterOf(q)));
             return json(o);
         }},
        {QStringLiteral("/capability"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             const DateRange r = rangeOf(db, q, t);
             return html(
                 capabilityPage(db.capability(param(q, "model"), r, floorFilterOf(q)), viewOf(db, q, r)));
         }},
        {QStringLiteral("/api/capability"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             QJsonObject o =
                 capabilityJson(db.capability(param(q, "model"), rangeOf(db, q, t), floorFilterOf(q)));
             o.insert(QStringLiteral("filters"), filterJson(floorFilterOf(q)));
             return json(o);
         }},
        {QStringLiteral("/chart"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             return html(chartPage(chartOf(db, q, t), viewOf(db, q, rangeOf(db, q, t))));
         }},
        {QStringLiteral("/api/chart"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) { return json(chartJson(chartOf(db, q, t))); }},
        {QStringLiteral("/units"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             const UnitListAsk ask = unitListAsk(db, q, t);
             return html(unitListPage(db.units(ask), viewOf(db, q, ask.range)));
         }},
        {QStringLiteral("/api/units"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             return json(unitListJson(db.units(unitListAsk(db, q, t))));
         }},
        {QStringLiteral("/csv/overview"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             const QString table = param(q, "table");
             // overviewCsv itself decides which table names exist and gives nothing for others, so
             // the list in the message below has to be kept in step with it.
             const auto bytes = overviewCsv(db.overview(rangeOf(db, q, t), floorFilterOf(q)), table);
             if (!bytes)
                 throw BadRequest{QStringLiteral(
                     "table= is total, models, stands, plans, days, shifts, hours or pareto.")};
             return csv(*bytes, table);
         }},
        {QStringLiteral("/csv/capability"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             const CapabilityTable table =
                 db.capability(param(q, "model"), rangeOf(db, q, t), floorFilterOf(q));
             // The file is named after the model in the result, not after the request's model
             // parameter.
             return csv(capabilityCsv(table), QStringLiteral("capability-") + table.model);
         }},
        {QStringLiteral("/csv/chart"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             const ControlChart chart = chartOf(db, q, t);
             return csv(chartCsv(chart), chart.model + QLatin1Char('-') + chart.capability.name);
         }},
        {QStringLiteral("/csv/units"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             // Kept in a variable because it is needed twice: for the rows, and for the file name,
             // which is the measurement's name when one was asked for and "units" otherwise.
             const UnitListAsk ask = unitListAsk(db, q, t);
             return csv(wholeUnitList(db, ask), ask.name.isEmpty() ? QStringLiteral("units") : ask.name);
         }},
        {QStringLiteral("/csv/stands"),
         [](FloorQueries &db, const QUrlQuery &, QDate t) {
             return csv(standsCsv(db.stands(todayOf(db, t))), QStringLiteral("stands"));
         }},
        {QStringLiteral("/unit"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             return html(unitPage(db.unit(serialOf(q)), contextOf(db, q, t)));
         }},
        {QStringLiteral("/api/unit"),
         [](FloorQueries &db, const QUrlQuery &q, QDate) { return json(unitJson(db.unit(serialOf(q)))); }},
        {QStringLiteral("/unit/data"),
         [](FloorQueries &db, const QUrlQuery &q, QDate) { return dataFileOf(db, q); }},
        {QStringLiteral("/unit/report"),
         [](FloorQueries &db, const QUrlQuery &q, QDate) { return reportOf(db, q); }},
        {QStringLiteral("/stands"),
         [](FloorQueries &db, const QUrlQuery &q, QDate t) {
             return html(standsPage(db.stands(todayOf(db, t)),
                                    t.toString(Qt::ISODate) + QStringLiteral(" in ") +
                                        QString::fromUtf8(db.calendar().zone.id()),
                                    contextOf(db, q, t)));
         }},
        {QStringLiteral("/plans"), [](FloorQueries &db, const QUrlQuery &q,
                                      QDate t) { return html(plansPage(db.plans(), contextOf(db, q, t))); }},
        {QStringLiteral("/api/plans"),
         [](FloorQueries &db, const QUrlQuery &, QDate) { return json(plansJson(db.plans())); }},
        {QStringLiteral("/csv/plans"),
         [](FloorQueries &db, const QUrlQuery &, QDate) {
             return csv(plansCsv(db.plans()), QStringLiteral("plans"));
         }},
        {QStringLiteral("/plans/diff"),
         // Its from= and to= name revisions, not a range, so its links carry none.
         [](FloorQueries &db, const QUrlQuery &q, QDate) { return html(planDiffPage(comparisonOf(db, q))); }},
        {QStringLiteral("/api/plans/diff"),
         [](FloorQueries &db, const QUrlQuery &q, QDate) { return json(planDiffJson(comparisonOf(db, q))); }},
        {QStringLiteral("/api/stands"), [](FloorQueries &db, const QUrlQuery &,
                                           QDate t) { return json(standsJson(db.stands(todayOf(db, t)))); }},
    };
    return all;
}

} // namespace

// The form is chosen by the path's prefix alone, so it also works for paths without a handler:
// /api/nothing gets a JSON error and /nothing an HTML page. The title appears only on the page;
// the JSON carries just the message.
FloorAnswer floorFailure(const QString &path, int status, const QString &title, const QString &message) {
    if (path.startsWith(QLatin1String("/api/")))
        return {status,
                "application/json",
                QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact),
                {},
                {}};
    return {status, "text/html; charset=utf-8", errorPage(title, message).toUtf8(), {}, {}};
}

FloorAnswer unknownPath(const QString &path) {
    return floorFailure(path, 404, QStringLiteral("Not found"),
                        QStringLiteral("There is no page %1.").arg(path));
}

// FloorWorker takes a 503 from floorAnswer as its cue to test the connection, so another status
// here would also switch off its reconnect.
FloorAnswer databaseUnavailable(const QString &path, const QString &why) {
    return floorFailure(path, 503, QStringLiteral("Database unavailable"), why);
}

FloorAnswer floorAnswer(FloorQueries &queries, const QString &path, const QUrlQuery &query, QDate today) {
    const auto handler = handlers().find(path);
    if (handler == handlers().end()) return unknownPath(path);
    try {
        // Handlers return a whole answer or throw, so a failure replaces the answer completely and
        // no part of a page goes out with an error.
        return handler->second(queries, query, today);
    } catch (const NotFound &e) {
        return floorFailure(path, 404, QStringLiteral("Not found"), e.message);
    } catch (const BadRequest &e) {
        return floorFailure(path, 400, QStringLiteral("Bad request"), e.message);
    } catch (const HistoryError &e) {
        // The reason names the file or server: for the floor's log, not for every browser.
        qWarning("korvane-floor: %s: %s", qPrintable(path), qPrintable(e.text()));
        return databaseUnavailable(path, QStringLiteral("The results database did not answer in time (busy, "
                                                        "locked by a writer, or away); ask again shortly."));
    }
}

const QStringList &floorPaths() {
    // Copied once from the table's keys, so the list cannot drift from the handlers. The map keeps
    // its keys sorted, and the list has the same order.
    static const QStringList paths = [] {
        QStringList out;
        for (const auto &[path, handler] : handlers())
            out << path;
        return out;
    }();
    return paths;
}

} // namespace korvane
