/*
 * Builds the shared HTML of the floor's pages as strings. A page function assembles its body from
 * cells, headers, links and the range chooser, then hands it to page(), which adds the head, the
 * style and the menu. Text is escaped where it is put into markup, so callers pass plain text for
 * titles, cells and link labels, but finished HTML for the body. Queries travel unescaped between
 * these functions and are escaped once, when they enter an attribute.
 */
#include "analytics/PageParts.h"

#include "analytics/Markup.h"
#include "unit/VerdictColours.h"

#include <algorithm>

namespace korvane::pageparts {

namespace {

const char *const Style = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 1em 2em; color: #222; }
nav a { margin-right: 1.5em; }
table { border-collapse: collapse; margin: .5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: .2em .6em; text-align: right; }
th { text-align: center; }
th:first-child, td.text { text-align: left; }
td.poor { background: #f4b6b6; } td.marginal { background: #f6e3a1; } td.capable { background: #bfe5bf; }
td.outbox { max-width: 18em; overflow-wrap: anywhere; } td.outbox .state { font-weight: bold; }
td.outbox .reported, td.outbox .reason { color: #555; font-size: 90%; } td.period { white-space: nowrap; }
svg.chart { display: block; margin: .5em 0 1.5em; font-size: 11px; }
svg .frame { fill: none; stroke: #999; } svg .grid { stroke: #ddd; }
svg .fpy { fill: none; stroke: #1f5fbf; stroke-width: 2; }
svg .final { fill: none; stroke: #2a9d2a; stroke-width: 2; stroke-dasharray: 6 3; }
svg .day { fill: #1f5fbf; } svg .point { fill: #1f5fbf; }
svg .values { fill: none; stroke: #1f5fbf; stroke-width: 1; }
svg .limit { stroke: #c00; stroke-width: 1.5; } svg .mean { stroke: #2a9d2a; }
svg .sigma, svg .control { stroke: #e08a00; stroke-dasharray: 4 3; } svg .bar { fill: #7fa7e0; }
svg .point.flagged { fill: #d40000; stroke: #600; } td.flagged { background: #f4b6b6; }
)";

// Check results in the colours of the verdicts on a stand.
QString styleSheet() {
    // Built on the first call and kept, as the verdict colours go into the same text for each
    // page. The arg() call applies to the last literal alone, not to the style text before it.
    static const QString style =
        QLatin1String(Style) +
        QStringLiteral("td.FAIL { color: %1; } td.PASS { color: %2; }\n")
            .arg(cssColour(verdictColour(UnitVerdict::Fail)), cssColour(verdictColour(UnitVerdict::Pass)));
    return style;
}

// A menu of the values present, "all" first; the chosen value stays listed even when the range
// no longer holds it.
QString menu(const char *name, const char *label, const std::vector<QString> &present,
             const QString &chosen) {
    // A chosen value missing from the list is appended, so that sending the form again does not
    // silently drop the filter.
    std::vector<QString> values = present;
    if (!chosen.isEmpty() && std::find(values.begin(), values.end(), chosen) == values.end())
        values.push_back(chosen);
    QString out =
        QStringLiteral("<label>%1 <select name=\"%2\" id=\"filter-%2\"><option value=\"\">all</option>")
            .arg(QLatin1String(label), QLatin1String(name));
    // Both markers are filled in one arg() call, so a value that itself contains "%2" is left as
    // it is.
    for (const QString &v : values)
        out += QStringLiteral("<option value=\"%1\"%2>%1</option>")
                   .arg(escaped(v), v == chosen ? QStringLiteral(" selected=\"selected\"") : QString());
    return out + QStringLiteral("</select></label> ");
}

} // namespace

// `context` is the query that names the range and filter, carried by the menu's links.
QString page(const QString &title, const QString &body, const QString &context) {
    // An empty context adds no question mark, which leaves the menu links as bare paths.
    const QString q = context.isEmpty() ? QString() : QStringLiteral("?") + escaped(context);
    // The four texts go in with a single arg() call because the body may hold percent signs, such
    // as "%26" in an encoded link. Chained calls would search the inserted body for markers and
    // could replace parts of it. The body goes in as it stands, so it must already be escaped; the
    // title is used twice, in the head and as the heading.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1 — "
               "korvane-floor</title>"
               "<style>%2</style></head><body><nav><a id=\"nav-overview\" href=\"/%4\">Overview</a>"
               "<a id=\"nav-capability\" href=\"/capability%4\">Capability</a><a id=\"nav-stands\" "
               "href=\"/stands%4\">Stands</a><a id=\"nav-plans\" href=\"/plans%4\">Plans</a><form "
               "action=\"/unit\" method=\"get\" "
               "style=\"display:inline\"><label>Serial <input name=\"serial\"></label> <button>Show"
               "</button></form></nav><h1>%1</h1>%3</body></html>")
        .arg(escaped(title), styleSheet(), body, q);
}

// The two parts are simply joined, so a filter query that is not empty has to begin with its own
// "&".
QString contextOf(const DateRange &range, const FloorFilter &filter) {
    return range.query() + filter.query();
}

// The table beside it as CSV, asked with the same range and filters.
QString csvLink(const QString &path, const QString &query) {
    // Path and query are escaped together here, so the query must arrive unescaped or its
    // ampersands would be escaped twice.
    return QStringLiteral("<p class=\"export\"><a class=\"csv\" href=\"%1\">CSV</a></p>")
        .arg(escaped(path + QLatin1Char('?') + query));
}

QString link(const QString &href, const QString &text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(href), escaped(text));
}

// The value is escaped, but the class name goes in unchanged and must be fit for an attribute.
// HTML passed as the value would show as text, so a cell holding a link has to be built by the
// caller.
QString cell(const QString &value, const QString &cls) {
    return cls.isEmpty() ? QStringLiteral("<td>%1</td>").arg(escaped(value))
                         : QStringLiteral("<td class=\"%1\">%2</td>").arg(cls, escaped(value));
}

QString header(const std::vector<const char *> &names) {
    QString out = QStringLiteral("<tr>");
    for (const char *n : names)
        out += QStringLiteral("<th>%1</th>").arg(escaped(QString::fromUtf8(n)));
    return out + QStringLiteral("</tr>");
}

// "&name=value..." of what else a page was asked.
QString queryOf(const Hidden &asked) {
    // Values are percent-encoded and names are not: a pair of "test" and "a&b" gives
    // "&test=a%26b". With nothing asked the result is empty and can be appended to a query as it
    // is.
    QString out;
    for (const auto &[name, value] : asked)
        out += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    return out;
}

// The range and the filter, as links and one form; `hidden` keeps what else the page was asked
// (a chart's measurement). The page says which filters are active.
QString rangeChooser(const DateRange &range, const QString &action, const PageView &view,
                     const Hidden &hidden) {
    // This stays unescaped because the "show all" link below passes it through link(), which
    // escapes it; the copy for the hand-written links is escaped separately in the next step.
    const QString keep = queryOf(hidden);
    const QString f = escaped(view.filter.query() + keep);
    // The three quick links replace the range but keep the filter and the hidden values. The dates
    // are written in ISO form, the format a date input takes for its value.
    QString out =
        QStringLiteral(
            "<p id=\"zone\">Days and \"today\" are those of the floor's time zone, <strong>%6</strong>; "
            "times are shown in UTC, as stored.</p>"
            "<p>Range: <strong id=\"range\">%1</strong> — <a href=\"%2?range=today%3\">today</a> "
            "<a href=\"%2?range=7d%3\">7 days</a> <a href=\"%2?range=30d%3\">30 days</a></p>"
            "<form id=\"choose\" action=\"%2\" method=\"get\"><label>From <input type=\"date\" "
            "name=\"from\" value=\"%4\"></label> <label>to <input type=\"date\" name=\"to\" "
            "value=\"%5\"></label> ")
            .arg(escaped(range.label), action, f, range.first.toString(Qt::ISODate),
                 range.last.toString(Qt::ISODate), escaped(QString::fromUtf8(range.zone.id())));
    // Each menu's name becomes the query parameter the form sends, and "all" sends an empty value
    // for it.
    out += menu("model", "Model", view.choices.models, view.filter.model) +
           menu("stand", "Stand", view.choices.stands, view.filter.stand) +
           menu("operator", "Operator", view.choices.operators, view.filter.operatorName) +
           menu("plan", "Test plan", view.choices.plans, view.filter.plan);
    // A revision means something of one plan only.
    if (!view.filter.plan.isEmpty() || !view.filter.revision.isEmpty())
        out += menu("revision", "Revision", view.choices.revisions, view.filter.revision);
    // A form sent with GET replaces any query in its action with its own fields, so these values
    // have to be inputs to survive a new choice of range or filter.
    for (const auto &[name, value] : hidden)
        out += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
    out += QStringLiteral("<button>Show</button></form>");
    // "show all" leaves out the filter query but keeps the range and the hidden values, so a chart
    // stays on its measurement.
    if (view.filter.any())
        out += QStringLiteral("<p id=\"filters\">Filters: <strong id=\"active-filters\">%1</strong> — %2</p>")
                   .arg(escaped(view.filter.text()),
                        link(action + QLatin1Char('?') + range.query() + keep, QStringLiteral("show all")));
    else
        out += QStringLiteral(
            "<p id=\"filters\">Filters: none (every model, stand, operator and test plan).</p>");
    return out;
}

} // namespace korvane::pageparts
