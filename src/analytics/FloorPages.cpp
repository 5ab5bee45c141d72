#include "analytics/FloorPages.h"

#include "analytics/Histogram.h"
#include "analytics/Markup.h"
#include "analytics/SvgCharts.h"
#include "unit/VerdictColours.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace korvane {

namespace {

const char *const Style = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 1em 2em; color: #222; }
nav a { margin-right: 1.5em; }
table { border-collapse: collapse; margin: .5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: .2em .6em; text-align: right; }
th { text-align: center; }
th:first-child, td.text { text-align: left; }
td.poor { background: #f4b6b6; } td.marginal { background: #f6e3a1; } td.capable { background: #bfe5bf; }
td.reason { max-width: 24em; overflow-wrap: anywhere; }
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
    static const QString style =
        QLatin1String(Style) +
        QStringLiteral("td.FAIL { color: %1; } td.PASS { color: %2; }\n")
            .arg(cssColour(verdictColour(UnitVerdict::Fail)), cssColour(verdictColour(UnitVerdict::Pass)));
    return style;
}

// `context` is the query that names the range and filter, carried by the menu's links.
QString page(const QString &title, const QString &body, const QString &context = {}) {
    const QString q = context.isEmpty() ? QString() : QStringLiteral("?") + escaped(context);
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1 — "
               "korvane-floor</title>"
               "<style>%2</style></head><body><nav><a id=\"nav-overview\" href=\"/%4\">Overview</a>"
               "<a id=\"nav-capability\" href=\"/capability%4\">Capability</a><a id=\"nav-stands\" "
               "href=\"/stands%4\">Stands</a><form action=\"/unit\" method=\"get\" "
               "style=\"display:inline\"><label>Serial <input name=\"serial\"></label> <button>Show"
               "</button></form></nav><h1>%1</h1>%3</body></html>")
        .arg(escaped(title), styleSheet(), body, q);
}

QString contextOf(const DateRange &range, const FloorFilter &filter) {
    return range.query() + filter.query();
}

// The table beside it as CSV, asked with the same range and filters.
QString csvLink(const QString &path, const QString &query) {
    return QStringLiteral("<p class=\"export\"><a class=\"csv\" href=\"%1\">CSV</a></p>")
        .arg(escaped(path + QLatin1Char('?') + query));
}

QString link(const QString &href, const QString &text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(href), escaped(text));
}

// A menu of the values present, "all" first; the chosen value stays listed even when the range
// no longer holds it.
QString menu(const char *name, const char *label, const std::vector<QString> &present,
             const QString &chosen) {
    std::vector<QString> values = present;
    if (!chosen.isEmpty() && std::find(values.begin(), values.end(), chosen) == values.end())
        values.push_back(chosen);
    QString out =
        QStringLiteral("<label>%1 <select name=\"%2\" id=\"filter-%2\"><option value=\"\">all</option>")
            .arg(QLatin1String(label), QLatin1String(name));
    for (const QString &v : values)
        out += QStringLiteral("<option value=\"%1\"%2>%1</option>")
                   .arg(escaped(v), v == chosen ? QStringLiteral(" selected=\"selected\"") : QString());
    return out + QStringLiteral("</select></label> ");
}

QString cell(const QString &value, const QString &cls = {}) {
    return cls.isEmpty() ? QStringLiteral("<td>%1</td>").arg(escaped(value))
                         : QStringLiteral("<td class=\"%1\">%2</td>").arg(cls, escaped(value));
}

QString header(std::initializer_list<const char *> names) {
    QString out = QStringLiteral("<tr>");
    for (const char *n : names)
        out += QStringLiteral("<th>%1</th>").arg(escaped(QString::fromUtf8(n)));
    return out + QStringLiteral("</tr>");
}

const char *const YieldDefinitions =
    "<p class=\"definitions\">A unit (a serial number of one model) belongs to the range, day and stand "
    "of its first attempt ever. Units: those first tested in the range. First-pass yield: of those, the "
    "first attempt passed. Final yield: of those, the latest attempt (to the data's end) passed. "
    "INCOMPLETE is an attempt that did not pass, also counted apart. Attempts count where and when they "
    "were made; retests are attempts that were not a unit's first, never first passes.</p>";

using Hidden = std::vector<std::pair<QString, QString>>;

// "&name=value..." of what else a page was asked.
QString queryOf(const Hidden &asked) {
    QString out;
    for (const auto &[name, value] : asked)
        out += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    return out;
}

// The range and the filter, as links and one form; `hidden` keeps what else the page was asked
// (a chart's measurement). The page says which filters are active.
QString rangeChooser(const DateRange &range, const QString &action, const PageView &view,
                     const Hidden &hidden = {}) {
    const QString keep = queryOf(hidden);
    const QString f = escaped(view.filter.query() + keep);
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
    out += menu("model", "Model", view.choices.models, view.filter.model) +
           menu("stand", "Stand", view.choices.stands, view.filter.stand) +
           menu("operator", "Operator", view.choices.operators, view.filter.operatorName);
    for (const auto &[name, value] : hidden)
        out += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
    out += QStringLiteral("<button>Show</button></form>");
    if (view.filter.any())
        out += QStringLiteral("<p id=\"filters\">Filters: <strong id=\"active-filters\">%1</strong> — %2</p>")
                   .arg(escaped(view.filter.text()),
                        link(action + QLatin1Char('?') + range.query() + keep, QStringLiteral("show all")));
    else
        out += QStringLiteral("<p id=\"filters\">Filters: none (every model, stand and operator).</p>");
    return out;
}

// `rowLink` names where a row's key leads, or nothing.
QString yieldTable(const QString &id, const char *keyName, const std::vector<YieldCounts> &rows,
                   const std::function<QString(const QString &)> &rowLink = {}) {
    QString out =
        QStringLiteral("<table id=\"%1\">").arg(id) +
        header({keyName, "Units", "Attempts", "Retests", "First-pass yield", "Final yield", "INCOMPLETE"});
    for (const YieldCounts &r : rows)
        out += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(r.key)) +
               (rowLink ? QStringLiteral("<td class=\"text\">%1</td>").arg(link(rowLink(r.key), r.key))
                        : cell(r.key, QStringLiteral("text"))) +
               cell(QString::number(r.units)) + cell(QString::number(r.attempts)) +
               cell(QString::number(r.retests), QStringLiteral("retests")) +
               cell(percent(firstPassYield(r)), QStringLiteral("fpy")) +
               cell(percent(finalYield(r)), QStringLiteral("final")) + cell(QString::number(r.incomplete)) +
               QStringLiteral("</tr>");
    return out + QStringLiteral("</table>");
}

// "2026-05-04 08:00:00 … 2026-05-06 09:00:00": the span of records a set of limits covered.
QString periodText(const QString &firstAt, const QString &lastAt) {
    return firstAt.isEmpty() ? QString() : shownTime(firstAt) + QStringLiteral(" … ") + shownTime(lastAt);
}

QString signalsText(int count) {
    if (count == 0) return QStringLiteral("in control");
    return count == 1 ? QStringLiteral("1 signal") : QStringLiteral("%1 count").arg(count);
}

// A signal names the units of its points; a long run names its first ones and how many more.
QString signalUnits(const ControlChart &chart, const RuleSignal &signal, const QString &context) {
    constexpr int MostNamed = 12;
    QStringList links;
    for (int i = signal.first; i <= signal.last && i < signal.first + MostNamed; ++i) {
        const ChartPoint &p = chart.points[std::size_t(i)];
        links << QStringLiteral("<a href=\"/unit?serial=%1\">%2</a> (%3)")
                     .arg(escaped(queryValue(p.serial) + context), escaped(p.serial),
                          escaped(shownTime(p.recordedAt)));
    }
    const int more = signal.last - signal.first + 1 - MostNamed;
    if (more > 0) links << QStringLiteral("and %1 more").arg(more);
    return links.join(QStringLiteral(", "));
}

QString signalsTable(const ControlChart &chart, const QString &context) {
    const auto &found = chart.individuals.found;
    if (!chart.individuals.limits)
        return QStringLiteral("<p id=\"signals-none\">Fewer than two values: no control limits.</p>");
    const IndividualsLimits &l = *chart.individuals.limits;
    QString out =
        QStringLiteral("<p id=\"control-limits\">Individuals chart: centre X̄ <span id=\"centre\">%1</span>, "
                       "MR̄ <span id=\"mr\">%2</span>, control limits X̄ ± 2.66·MR̄ = "
                       "<span id=\"lcl\">%3</span> … <span id=\"ucl\">%4</span>.</p>")
            .arg(fixed(l.centre, 4), fixed(l.meanMovingRange, 4), fixed(l.lower, 4), fixed(l.upper, 4));
    if (found.empty())
        return out + QStringLiteral("<p id=\"signals-none\">No run rule is broken in this range.</p>");
    out += QStringLiteral("<h2>Signals</h2><table id=\"signals\">") + header({"Rule", "Points", "Units"});
    for (const RuleSignal &s : found)
        out += QStringLiteral("<tr data-rule=\"%1\">").arg(ruleKey(s.rule)) +
               cell(ruleText(s.rule), QStringLiteral("text")) +
               cell(s.first == s.last ? QString::number(s.first + 1)
                                      : QStringLiteral("%1 … %2").arg(s.first + 1).arg(s.last + 1)) +
               QStringLiteral("<td class=\"text\">%1</td></tr>").arg(signalUnits(chart, s, context));
    return out + QStringLiteral("</table>");
}

// Each set of limits the measurement had in the range, with the span it covered and its chart.
QString periodsTable(const ControlChart &chart, const FloorFilter &filter) {
    if (chart.periods.size() < 2) return {};
    QString out = QStringLiteral("<h2>Limits in this range</h2><table id=\"periods\">") +
                  header({"Low", "High", "From", "To", "Values", ""});
    for (const LimitPeriod &p : chart.periods) {
        Capability which = chart.capability;
        which.low = p.low;
        which.high = p.high;
        const bool shown = p.low == chart.capability.low && p.high == chart.capability.high;
        out += QStringLiteral("<tr%1>").arg(shown ? QStringLiteral(" class=\"shown\"") : QString()) +
               cell(fixed(p.low, 3)) + cell(fixed(p.high, 3)) + cell(shownTime(p.firstAt)) +
               cell(shownTime(p.lastAt)) + cell(QString::number(p.values)) +
               (shown ? cell(QStringLiteral("this chart"), QStringLiteral("text"))
                      : QStringLiteral("<td class=\"text\"><a href=\"%1\">chart</a></td>")
                            .arg(escaped(chartLink(chart.model, which, chart.range, filter)))) +
               QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

} // namespace

QString overviewPage(const Overview &o, const PageView &view) {
    const FloorFilter &f = view.filter;
    const QString context = contextOf(o.range, f);
    QString body = rangeChooser(o.range, QStringLiteral("/"), view) + QLatin1String(YieldDefinitions);
    const auto exported = [&](const char *table) {
        return csvLink(QStringLiteral("/csv/overview"),
                       QStringLiteral("table=%1&").arg(QLatin1String(table)) + context);
    };
    body += QStringLiteral("<h2>All units</h2>") + yieldTable(QStringLiteral("total"), "Range", {o.total}) +
            exported("total");
    body += QStringLiteral("<h2>Yield per day</h2>") + yieldChart(o.days, o.range) + exported("days");
    body += QStringLiteral("<h2>Per model</h2>") +
            yieldTable(QStringLiteral("models"), "Model", o.models,
                       [&](const QString &model) {
                           FloorFilter to = f;
                           to.model = model;
                           return QStringLiteral("/capability?") + contextOf(o.range, to);
                       }) +
            exported("models");
    body += QStringLiteral("<h2>Per stand</h2>") +
            yieldTable(QStringLiteral("stands"), "Stand", o.stands,
                       [&](const QString &stand) {
                           FloorFilter to = f;
                           to.stand = stand;
                           return QStringLiteral("/units?") + contextOf(o.range, to);
                       }) +
            exported("stands");
    if (!o.shifts.empty())
        body += QStringLiteral("<h2>Per shift</h2>") +
                yieldTable(QStringLiteral("shifts"), "Shift", o.shifts) + exported("shifts");
    if (!o.hours.empty())
        body += QStringLiteral("<h2>Per hour</h2>") + yieldTable(QStringLiteral("hours"), "Hour", o.hours) +
                exported("hours");
    body += QStringLiteral("<h2>Failure Pareto</h2><table id=\"pareto\">") +
            header({"Test", "Check", "Units failed", "Share", "Cumulative"});
    for (const ParetoRow &r : o.pareto)
        body += QStringLiteral("<tr>") + cell(r.failure.test, QStringLiteral("text")) +
                QStringLiteral("<td class=\"text\">%1</td>")
                    .arg(link(QStringLiteral("/units?test=%1&name=%2&")
                                      .arg(queryValue(r.failure.test), queryValue(r.failure.name)) +
                                  context,
                              r.failure.name)) +
                cell(QString::number(r.failure.units)) + cell(percent(r.share)) +
                cell(percent(r.cumulative)) + QStringLiteral("</tr>");
    body += QStringLiteral("</table>");
    return page(QStringLiteral("Overview"), body, context);
}

QString unitListPage(const UnitList &l, const PageView &view) {
    const QString context = contextOf(l.range, view.filter);
    const bool failures = !l.name.isEmpty();
    Hidden asked;
    if (failures) asked = {{QStringLiteral("test"), l.test}, {QStringLiteral("name"), l.name}};
    QString body = rangeChooser(l.range, QStringLiteral("/units"), view, asked);
    body += failures ? QStringLiteral(
                           "<p>Attempts in the range that failed <strong id=\"check\">%1</strong> (%2), "
                           "oldest first.</p>")
                           .arg(escaped(l.name), escaped(l.test))
                     : QStringLiteral("<p>Attempts in the range, oldest first.</p>");
    body += QStringLiteral("<table id=\"units\">") +
            (failures ? header({"Serial", "Model", "Stand", "Recorded", "Measured", "Limit"})
                      : header({"Serial", "Model", "Stand", "Recorded", "Verdict"}));
    for (const UnitListRow &r : l.rows) {
        body += QStringLiteral("<tr data-serial=\"%1\"><td class=\"text\">%2</td>")
                    .arg(escaped(r.serial), link(QStringLiteral("/unit?serial=") + queryValue(r.serial) +
                                                     QLatin1Char('&') + context,
                                                 r.serial)) +
                cell(r.model, QStringLiteral("text")) + cell(r.stand, QStringLiteral("text")) +
                cell(shownTime(r.recordedAt));
        body += failures ? cell(r.measured) + cell(r.limitText) : cell(r.verdict, r.verdict);
        body += QStringLiteral("</tr>");
    }
    body += QStringLiteral("</table>");
    if (l.rows.empty()) body += QStringLiteral("<p id=\"none\">No attempts.</p>");
    const QString askedQuery = queryOf(asked);
    body += csvLink(QStringLiteral("/csv/units"), context + askedQuery);
    if (!l.next.isEmpty())
        body += QStringLiteral("<p><a id=\"next\" href=\"%1\">Next page</a></p>")
                    .arg(escaped(QStringLiteral("/units?") + context + askedQuery +
                                 QStringLiteral("&after=") + queryValue(l.next)));
    return page(failures ? QStringLiteral("Failed: ") + l.name : QStringLiteral("Units"), body, context);
}

QString chartLink(const QString &model, const Capability &row, const DateRange &range,
                  const FloorFilter &filter) {
    QString link = QStringLiteral("/chart?model=%1&test=%2&name=%3&unit=%4&%5")
                       .arg(queryValue(model), queryValue(row.test), queryValue(row.name),
                            queryValue(row.unit), range.query());
    if (row.low) link += QStringLiteral("&low=") + QString::number(*row.low, 'g', 17);
    if (row.high) link += QStringLiteral("&high=") + QString::number(*row.high, 'g', 17);
    FloorFilter narrowing = filter;
    narrowing.model.clear(); // the chart's own
    return link + narrowing.query();
}

QString capabilityPage(const CapabilityTable &t, const PageView &asked) {
    // The table is of one model: the one shown is the filter's, from the models with records.
    PageView view = asked;
    view.filter.model = t.model;
    view.choices.models = t.models;
    QString body = rangeChooser(t.range, QStringLiteral("/capability"), view);
    body += QStringLiteral(
                "<p>Model <strong id=\"model\">%1</strong>, %2. Cpk below 1.00 red, below 1.33 yellow, "
                "1.33 or more green; weakest first.</p>")
                .arg(escaped(t.model), escaped(t.range.label));
    body += QStringLiteral("<table id=\"capability\">") +
            header({"Measurement", "Test", "n", "Mean", "σ", "Min", "Max", "Low", "High", "Unit", "Cpk",
                    "Left out", "Limits used", "Chart"});
    for (const Capability &c : t.rows)
        body += QStringLiteral("<tr><td class=\"text\"><a href=\"%1\">%2</a></td>")
                    .arg(escaped(chartLink(t.model, c, t.range, view.filter)), escaped(c.name)) +
                cell(c.test, QStringLiteral("text")) + cell(QString::number(c.n)) + cell(fixed(c.mean, 4)) +
                cell(fixed(c.sigma, 4)) + cell(fixed(c.min, 4)) + cell(fixed(c.max, 4)) +
                cell(fixed(c.low, 3)) + cell(fixed(c.high, 3)) + cell(c.unit, QStringLiteral("text")) +
                cell(fixed(c.cpk, 2), QStringLiteral("cpk ") + QLatin1String(className(c.grade))) +
                cell(notNumbersText(c.notNumbers), QStringLiteral("text not-numbers")) +
                cell(periodText(c.firstAt, c.lastAt), QStringLiteral("text period")) +
                QStringLiteral("<td class=\"text chart-flag%1\" data-signals=\"%2\">%3</td>")
                    .arg(c.signalCount > 0 ? QStringLiteral(" flagged") : QString(),
                         QString::number(c.signalCount), escaped(signalsText(c.signalCount))) +
                QStringLiteral("</tr>");
    body += QStringLiteral("</table>") +
            csvLink(QStringLiteral("/csv/capability"), contextOf(t.range, view.filter));
    return page(QStringLiteral("Capability"), body, contextOf(t.range, view.filter));
}

QString chartPage(const ControlChart &chart, const PageView &asked) {
    const Capability &c = chart.capability;
    std::vector<double> values;
    for (const ChartPoint &p : chart.points)
        values.push_back(p.value);
    PageView view = asked;
    view.filter.model = chart.model;
    const QString context = QLatin1Char('&') + contextOf(chart.range, view.filter);
    Hidden measurement{
        {QStringLiteral("test"), c.test}, {QStringLiteral("name"), c.name}, {QStringLiteral("unit"), c.unit}};
    if (c.low) measurement.emplace_back(QStringLiteral("low"), QString::number(*c.low, 'g', 17));
    if (c.high) measurement.emplace_back(QStringLiteral("high"), QString::number(*c.high, 'g', 17));
    QString body = rangeChooser(chart.range, QStringLiteral("/chart"), view, measurement) +
                   QStringLiteral("<p>Model <strong>%1</strong>, %2, %3. n = <span id=\"n\">%4</span>, mean "
                                  "<span id=\"mean\">%5</span>, σ <span id=\"sigma\">%6</span>, Cpk "
                                  "<span id=\"cpk\">%7</span>.</p>")
                       .arg(escaped(chart.model), escaped(c.test), escaped(chart.range.label),
                            QString::number(c.n), fixed(c.mean, 4), fixed(c.sigma, 4), fixed(c.cpk, 2));
    if (c.notNumbers > 0)
        body += QStringLiteral("<p id=\"not-numbers\">Left out: %1.</p>")
                    .arg(escaped(notNumbersText(c.notNumbers)));
    QString measurementQuery;
    for (const auto &[name, value] : measurement)
        measurementQuery += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    body += controlChart(chart, context) +
            csvLink(QStringLiteral("/csv/chart"), context.mid(1) + measurementQuery) +
            signalsTable(chart, context) + periodsTable(chart, view.filter) +
            histogramChart(chart, histogramOf(values, suggestedBinCount(values.size())));
    return page(c.name + QStringLiteral(" (") + c.unit + QStringLiteral(")"), body, context.mid(1));
}

QString unitPage(const UnitHistory &u, const QString &context) {
    QString body;
    if (u.attempts.empty())
        body = QStringLiteral("<p id=\"none\">No records of serial %1.</p>").arg(escaped(u.serial));
    for (const Attempt &a : u.attempts) {
        body +=
            QStringLiteral("<section class=\"attempt\" data-verdict=\"%1\"><h2>%2: <span class=\"verdict\">%1"
                           "</span></h2><p>Model %3, stand %4, operator %5. <a href=\"/unit/data?id=%6\">"
                           "Data file</a> <a href=\"/unit/report?id=%6\">Report (PDF)</a></p><table>")
                .arg(escaped(a.verdict), escaped(shownTime(a.recordedAt)), escaped(a.model), escaped(a.stand),
                     escaped(a.operatorName), QString::number(a.id)) +
            header({"Test", "Check", "Limit", "Measured", "Result"});
        for (const AttemptCheck &c : a.checks)
            body += QStringLiteral("<tr>") + cell(c.test, QStringLiteral("text")) +
                    cell(c.name, QStringLiteral("text")) + cell(c.limitText) + cell(c.measured) +
                    cell(c.result, c.result == QLatin1String("FAIL") || c.result == QLatin1String("PASS")
                                       ? c.result
                                       : QString()) +
                    QStringLiteral("</tr>");
        body += QStringLiteral("</table></section>");
    }
    return page(QStringLiteral("Unit ") + u.serial, body, context);
}

namespace {

// "1 refused, 2 waiting", or nothing waiting; "not reported" for a stand that never said.
QString outboxText(const std::optional<StandOutbox> &o) {
    if (!o) return QStringLiteral("not reported");
    QStringList parts;
    if (o->refused > 0) parts << QStringLiteral("%1 refused").arg(o->refused);
    if (o->waiting > 0) parts << QStringLiteral("%1 waiting").arg(o->waiting);
    return parts.isEmpty() ? QStringLiteral("nothing waiting") : parts.join(QStringLiteral(", "));
}

QString outboxCells(const std::optional<StandOutbox> &o) {
    return QStringLiteral("<td class=\"outbox%1\">%2</td>")
               .arg(o && (o->refused > 0 || o->waiting > 0) ? QStringLiteral(" FAIL") : QString(),
                    escaped(outboxText(o))) +
           cell(o ? shownTime(o->reportedAt) : QString()) +
           cell(o && o->refused > 0 ? o->reason : QString(), QStringLiteral("text reason"));
}

} // namespace

QString standsPage(const std::vector<StandRow> &stands, const QString &today, const QString &context) {
    QString body = QLatin1String(YieldDefinitions) + QStringLiteral("<table id=\"stands\">") +
                   header({"Stand", "Last record", "Serial", "Verdict", "Units today", "Retests today",
                           "First-pass yield today", "Final yield today", "Outbox", "Outbox reported",
                           "Last refused because"});
    for (const StandRow &s : stands)
        body += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(s.stand)) +
                cell(s.stand, QStringLiteral("text")) + cell(shownTime(s.lastRecordedAt)) +
                QStringLiteral("<td class=\"text\"><a href=\"/unit?serial=%1\">%2</a></td>")
                    .arg(escaped(queryValue(s.lastSerial)), escaped(s.lastSerial)) +
                cell(s.lastVerdict) + cell(QString::number(s.today.units)) +
                cell(QString::number(s.today.retests)) + cell(percent(firstPassYield(s.today))) +
                cell(percent(finalYield(s.today))) + outboxCells(s.outbox) + QStringLiteral("</tr>");
    body +=
        QStringLiteral("</table>") + csvLink(QStringLiteral("/csv/stands"), context) +
        QStringLiteral("<p>Today is %1; times are shown in UTC. The outbox columns are what each stand last "
                       "reported: records waiting for the database and records it refused.</p>")
            .arg(escaped(today));
    return page(QStringLiteral("Stands"), body, context);
}

QString errorPage(const QString &title, const QString &message) {
    return page(title, QStringLiteral("<p id=\"error\">%1</p>").arg(escaped(message)));
}

} // namespace korvane
