/*
 * Builds the HTML page of one control chart from a ControlChart that is already computed.
 * chartPage derives two query pieces, the range and filter context and the measurement's identity
 * with its limits, and hands them to the helpers and shared page parts, so that links, the range
 * form and the CSV download keep to the same selection. The helpers each return an HTML fragment,
 * possibly empty, and chartPage joins the fragments in reading order.
 */
#include "analytics/FloorPages.h"

#include "analytics/Histogram.h"
#include "analytics/Markup.h"
#include "analytics/PageParts.h"
#include "analytics/SvgCharts.h"

#include <QStringList>

namespace korvane {

using namespace pageparts;

namespace {

// A signal names the units of its points; a long run names its first ones and how many more.
QString signalUnits(const ControlChart &chart, const RuleSignal &signal, const QString &context) {
    // signal.first and signal.last are inclusive, zero-based indexes into chart.points, so the
    // chart must be the one the signal was found in.
    constexpr int MostNamed = 12;
    QStringList links;
    for (int i = signal.first; i <= signal.last && i < signal.first + MostNamed; ++i) {
        const ChartPoint &p = chart.points[std::size_t(i)];
        // The serial is encoded for the URL first, and the whole query is then escaped for the
        // attribute, because context carries bare '&' separators.
        links << QStringLiteral("<a href=\"/unit?serial=%1\">%2</a> (%3)")
                     .arg(escaped(queryValue(p.serial) + context), escaped(p.serial),
                          escaped(shownTime(p.recordedAt)));
    }
    // A signal over points 0 to 14 has 15 points: 12 are named and 3 are left. Short signals give
    // zero or less and add nothing.
    const int more = signal.last - signal.first + 1 - MostNamed;
    if (more > 0) links << QStringLiteral("and %1 more").arg(more);
    return links.join(QStringLiteral(", "));
}

QString signalsTable(const ControlChart &chart, const QString &context) {
    const auto &found = chart.individuals.found;
    // This return guards the dereference below; without limits there are no centre or control
    // lines to print.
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
    // Indexes count from 0 but readers count from 1, so a span of 4 to 8 is shown as "5 … 9" and a
    // single point as one number.
    for (const RuleSignal &s : joinedSpans(found))
        out += QStringLiteral("<tr data-rule=\"%1\">").arg(ruleKey(s.rule)) +
               cell(ruleText(s.rule), QStringLiteral("text")) +
               cell(s.first == s.last ? QString::number(s.first + 1)
                                      : QStringLiteral("%1 … %2").arg(s.first + 1).arg(s.last + 1),
                    QStringLiteral("period")) +
               QStringLiteral("<td class=\"text\">%1</td></tr>").arg(signalUnits(chart, s, context));
    return out + QStringLiteral("</table>");
}

// Each set of limits the measurement had in the range, with the span it covered and its chart.
QString periodsTable(const ControlChart &chart, const FloorFilter &filter) {
    // With one set of limits the table would only repeat the chart already on the page.
    if (chart.periods.size() < 2) return {};
    QString out = QStringLiteral("<h2>Limits in this range</h2><table id=\"periods\">") +
                  header({"Low", "High", "From", "To", "Values", ""});
    for (const LimitPeriod &p : chart.periods) {
        // Copying the capability keeps test, name and unit; only the limits change, so the link
        // leads to the same measurement under that period's limits.
        Capability which = chart.capability;
        which.low = p.low;
        which.high = p.high;
        // Optionals compare equal when both are empty, so a one-sided period still matches its own
        // chart. A missing limit never equals a present one, not even 0.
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

QString chartPage(const ControlChart &chart, const PageView &asked) {
    const Capability &c = chart.capability;
    std::vector<double> values;
    for (const ChartPoint &p : chart.points)
        values.push_back(p.value);
    // Works on a copy because the chart's own model replaces whatever the request's filter held;
    // the links and the form below then stay on this model.
    PageView view = asked;
    view.filter.model = chart.model;
    // The leading '&' lets context follow "serial=…" directly. Where a query starts with it,
    // mid(1) takes the '&' off.
    const QString context = QLatin1Char('&') + contextOf(chart.range, view.filter);
    Hidden measurement{
        {QStringLiteral("test"), c.test}, {QStringLiteral("name"), c.name}, {QStringLiteral("unit"), c.unit}};
    // Seventeen significant digits bring a double back exactly, so the limits in a link still
    // equal the stored ones: 0.1 travels as 0.10000000000000001. With fewer digits a limit could
    // come back as a different number and name another group. A missing limit is left out rather
    // than sent as empty text.
    if (c.low) measurement.emplace_back(QStringLiteral("low"), QString::number(*c.low, 'g', 17));
    if (c.high) measurement.emplace_back(QStringLiteral("high"), QString::number(*c.high, 'g', 17));
    // The texts go into one arg call, which fills the places in a single pass; with chained calls,
    // a "%2" inside a model or test name would be taken for a place to fill.
    QString body = rangeChooser(chart.range, QStringLiteral("/chart"), view, measurement) +
                   QStringLiteral("<p>Model <strong>%1</strong>, %2, %3. n = <span id=\"n\">%4</span>, mean "
                                  "<span id=\"mean\">%5</span>, σ <span id=\"sigma\">%6</span>, Cpk "
                                  "<span id=\"cpk\">%7</span>.</p>")
                       .arg(escaped(chart.model), escaped(c.test), escaped(chart.range.label),
                            QString::number(c.n), fixed(c.mean, 4), fixed(c.sigma, 4), fixed(c.cpk, 2));
    if (c.notNumbers > 0)
        body += QStringLiteral("<p id=\"not-numbers\">Left out: %1.</p>")
                    .arg(escaped(notNumbersText(c.notNumbers)));
    // The same pairs as the form's hidden fields, now as query text. Each pair starts with '&' so
    // that the string can be appended to the context, and the values are encoded because a test
    // name may itself hold '&' or '='.
    QString measurementQuery;
    for (const auto &[name, value] : measurement)
        measurementQuery += QLatin1Char('&') + name + QLatin1Char('=') + queryValue(value);
    body += controlChart(chart, context) +
            csvLink(QStringLiteral("/csv/chart"), context.mid(1) + measurementQuery) +
            signalsTable(chart, context) + periodsTable(chart, view.filter) +
            histogramChart(chart, histogramOf(values, suggestedBinCount(values.size())));
    return page(c.name + QStringLiteral(" (") + c.unit + QStringLiteral(")"), body, context.mid(1));
}

} // namespace korvane
