/*
 * Renders the analytics results as HTML pages: overview, unit list, capability, unit history,
 * stands and errors. A page function builds a body string from small table and cell helpers, then
 * hands it to page() with a title and, except for errors, the context. That context is the query
 * text holding the range and filter; carrying it on links keeps the reader's choice from page to
 * page. Nothing is computed from raw records here and no state is kept between calls. Text from
 * records has to be escaped before it is joined to markup, and values in links encoded for the
 * query first.
 */
#include "analytics/FloorPages.h"

#include "analytics/Markup.h"
#include "analytics/PageParts.h"
#include "analytics/SvgCharts.h"

#include <QStringList>
#include <functional>

namespace korvane {

using namespace pageparts;

namespace {

// This is ready markup and is joined to the body without escaping. It is read as Latin-1, so a
// character outside that set would have to be written as an HTML entity. The overview and the
// stands page both print it above their figures.
const char *const YieldDefinitions =
    "<p class=\"definitions\">A unit (a serial number of one model) belongs to the range, day, stand "
    "and test plan of its first attempt ever. Units: those first tested in the range. First-pass yield: of "
    "those, the "
    "first attempt passed. Final yield: of those, the latest attempt (to the data's end) passed. "
    "INCOMPLETE is an attempt that did not pass, also counted apart. Attempts count where and when they "
    "were made; retests are attempts that were not a unit's first, never first passes.</p>";

// The counts of one row, after its key cells.
QString yieldCells(const YieldCounts &r) {
    // These six cells follow the order of the six titles in yieldHeader(). A cell added or moved
    // here needs the same change there, or the counts stand under the wrong headings.
    return cell(QString::number(r.units)) + cell(QString::number(r.attempts)) +
           cell(QString::number(r.retests), QStringLiteral("retests")) +
           cell(percent(firstPassYield(r)), QStringLiteral("fpy")) +
           cell(percent(finalYield(r)), QStringLiteral("final")) + cell(QString::number(r.incomplete));
}

// The list is taken by value because the shared titles are appended to it. The caller gives just
// the key columns: one for most tables, three for the plan table.
QString yieldHeader(std::vector<const char *> keyNames) {
    keyNames.insert(keyNames.end(),
                    {"Units", "Attempts", "Retests", "First-pass yield", "Final yield", "INCOMPLETE"});
    return header(keyNames);
}

// `rowLink` names where a row's key leads, or nothing.
QString yieldTable(const QString &id, const char *keyName, const std::vector<YieldCounts> &rows,
                   const std::function<QString(const QString &)> &rowLink = {}) {
    // An empty std::function tests as false, so a table made without rowLink prints its keys as
    // plain cells. With one, the function receives the row's raw key and returns the address.
    QString out = QStringLiteral("<table id=\"%1\">").arg(id) + yieldHeader({keyName});
    for (const YieldCounts &r : rows)
        out += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(r.key)) +
               (rowLink ? QStringLiteral("<td class=\"text\">%1</td>").arg(link(rowLink(r.key), r.key))
                        : cell(r.key, QStringLiteral("text"))) +
               yieldCells(r) + QStringLiteral("</tr>");
    return out + QStringLiteral("</table>");
}

// One row per plan revision (two files both called "rev B" are two rows), each leading to the
// capability of the units it judged; the stand's own settings have no plan to narrow to.
QString planYieldTable(const std::vector<PlanYield> &rows, const DateRange &range,
                       const FloorFilter &filter) {
    QString out =
        QStringLiteral("<table id=\"plans\">") + yieldHeader({"Test plan", "Revision", "Fingerprint"});
    // The row's link starts from a copy of the page's filter, so other narrowing stays. With stand
    // S1 chosen, the row for plan P, revision B leads to S1, P and B together. Both plan fields
    // are replaced, since a revision left from another plan would match nothing.
    for (const PlanYield &r : rows) {
        FloorFilter to = filter;
        to.plan = r.plan.name;
        to.revision = r.plan.revision;
        // An empty plan name marks the stand's own settings. In a filter an empty plan means all
        // plans, so a link from this row would widen the view instead of narrowing it; the row's
        // key is shown as plain text.
        const QString name =
            r.plan.name.isEmpty()
                ? cell(r.counts.key, QStringLiteral("text"))
                : QStringLiteral("<td class=\"text\">%1</td>")
                      .arg(link(QStringLiteral("/capability?") + contextOf(range, to), r.plan.name));
        // Twelve characters of the fingerprint are enough to tell rows apart by eye and keep the
        // column narrow.
        out += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(r.counts.key)) + name +
               cell(r.plan.revision, QStringLiteral("text")) +
               cell(r.plan.fingerprint.left(12), QStringLiteral("text fingerprint")) + yieldCells(r.counts) +
               QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// "2026-05-04 … 2026-05-06": the span of records a set of limits covered.
QString periodText(const QString &firstAt, const QString &lastAt) {
    // The dates keep the table narrow; the chart's own table gives the times.
    const auto day = [](const QString &at) { return shownTime(at).left(10); };
    // Without a first time there is no span, and an empty cell is better than a lone ellipsis. One
    // day's records give the same date on both sides.
    return firstAt.isEmpty() ? QString() : day(firstAt) + QStringLiteral(" … ") + day(lastAt);
}

QString signalsText(int count) {
    // Zero is worded as a state, not a count: 0 gives "in control", 1 gives "1 signal", 3 gives "3
    // signals".
    if (count == 0) return QStringLiteral("in control");
    return count == 1 ? QStringLiteral("1 signal") : QStringLiteral("%1 signals").arg(count);
}

} // namespace

QString overviewPage(const Overview &o, const PageView &view) {
    const FloorFilter &f = view.filter;
    // Built once and used for the export links, the Pareto links and the page frame, so they all
    // speak of the same range and filter.
    const QString context = contextOf(o.range, f);
    QString body = rangeChooser(o.range, QStringLiteral("/"), view) + QLatin1String(YieldDefinitions);
    // Makes the export link below a section. The name goes into the query as table=days, for
    // instance, so it must be one that the CSV route knows. The lambda holds context by reference
    // and is used only within this call.
    const auto exported = [&](const char *table) {
        return csvLink(QStringLiteral("/csv/overview"),
                       QStringLiteral("table=%1&").arg(QLatin1String(table)) + context);
    };
    // The single total is wrapped in a list so that it can go through the same table code as the
    // other rows.
    body += QStringLiteral("<h2>All units</h2>") + yieldTable(QStringLiteral("total"), "Range", {o.total}) +
            exported("total");
    body += QStringLiteral("<h2>Yield per day</h2>") + yieldChart(o.days, o.range) + exported("days");
    body += QStringLiteral("<h2>Per model</h2>") +
            yieldTable(QStringLiteral("models"), "Model", o.models,
                       [&](const QString &model) {
                           // Replacing the model in a copy keeps the stand, operator and plan
                           // already chosen, and leaves the page's own filter untouched for the
                           // rows that follow.
                           FloorFilter to = f;
                           to.model = model;
                           return QStringLiteral("/capability?") + contextOf(o.range, to);
                       }) +
            exported("models");
    body += QStringLiteral("<h2>Per stand</h2>") +
            yieldTable(QStringLiteral("stands"), "Stand", o.stands,
                       [&](const QString &stand) {
                           // A stand leads to its list of attempts, while a model leads to its
                           // capability, as a capability table is of one model.
                           FloorFilter to = f;
                           to.stand = stand;
                           return QStringLiteral("/units?") + contextOf(o.range, to);
                       }) +
            exported("stands");
    body +=
        QStringLiteral("<h2>Per test plan</h2>") + planYieldTable(o.plans, o.range, f) + exported("plans");
    // Shifts and hours are optional: with no rows the heading, table and export link are left out
    // together. The tables above are printed even when empty, with their headings.
    if (!o.shifts.empty())
        body += QStringLiteral("<h2>Per shift</h2>") +
                yieldTable(QStringLiteral("shifts"), "Shift", o.shifts) + exported("shifts");
    if (!o.hours.empty())
        body += QStringLiteral("<h2>Per hour</h2>") + yieldTable(QStringLiteral("hours"), "Hour", o.hours) +
                exported("hours");
    body += QStringLiteral("<h2>Failure Pareto</h2><table id=\"pareto\">") +
            header({"Test", "Check", "Units failed", "Share", "Cumulative"});
    // The test and name in the link are what make the unit list show failures of that check. Both
    // are encoded for the query, so an ampersand in a check's name does not start a new parameter.
    // The rows are printed in the order given, which the cumulative column depends on.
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
    // One page serves two lists. A check name makes it the list of attempts that failed that
    // check; without one it is every attempt in the range. The heading, columns and title below
    // all follow this one flag.
    const bool failures = !l.name.isEmpty();
    // These fields go into the range form, so choosing other dates keeps the reader on the same
    // check. For the plain list they stay empty and add nothing.
    Hidden asked;
    if (failures) asked = {{QStringLiteral("test"), l.test}, {QStringLiteral("name"), l.name}};
    QString body = rangeChooser(l.range, QStringLiteral("/units"), view, asked);
    body += failures ? QStringLiteral(
                           "<p>Attempts in the range that failed <strong id=\"check\">%1</strong> (%2), "
                           "oldest first.</p>")
                           .arg(escaped(l.name), escaped(l.test))
                     : QStringLiteral("<p>Attempts in the range, oldest first.</p>");
    // The headings here and the cells in the loop must branch alike: four shared columns, then
    // measured value and limit for failures, or the verdict alone otherwise.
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
        // The verdict is passed twice, as the cell's text and as its CSS class, so a style can
        // colour it by its value.
        body += failures ? cell(r.measured) + cell(r.limitText) : cell(r.verdict, r.verdict);
        body += QStringLiteral("</tr>");
    }
    body += QStringLiteral("</table>");
    if (l.rows.empty()) body += QStringLiteral("<p id=\"none\">No attempts.</p>");
    // The check has to be added to the export and next-page links by hand, because context holds
    // just the range and filter. Without it the second page of a failure list would show all
    // attempts.
    const QString askedQuery = queryOf(asked);
    body += csvLink(QStringLiteral("/csv/units"), context + askedQuery);
    // An empty next means that this is the last page. Otherwise the value goes back as the after
    // parameter with the same range, filter and check, since it marks a place in this very list.
    // The whole address is escaped because it stands in an attribute and contains ampersands.
    if (!l.next.isEmpty())
        body += QStringLiteral("<p><a id=\"next\" href=\"%1\">Next page</a></p>")
                    .arg(escaped(QStringLiteral("/units?") + context + askedQuery +
                                 QStringLiteral("&after=") + queryValue(l.next)));
    return page(failures ? QStringLiteral("Failed: ") + l.name : QStringLiteral("Units"), body, context);
}

// Names one measurement to the chart page by model, test, name, unit and limits, so that rows
// differing in just one of these open different charts. The values are filled in by a single arg()
// call, which does not search inserted text again; encoded values contain percent signs that a
// chain of calls could take for placeholders.
QString chartLink(const QString &model, const Capability &row, const DateRange &range,
                  const FloorFilter &filter) {
    QString link = QStringLiteral("/chart?model=%1&test=%2&name=%3&unit=%4&%5")
                       .arg(queryValue(model), queryValue(row.test), queryValue(row.name),
                            queryValue(row.unit), range.query());
    // This asks whether a limit exists, not whether it is nonzero: a limit of 0 is sent as low=0,
    // and an absent one is left out. Seventeen significant digits bring a double back exactly, so
    // 0.1 is sent as 0.10000000000000001 and reads back as the same number.
    if (row.low) link += QStringLiteral("&low=") + QString::number(*row.low, 'g', 17);
    if (row.high) link += QStringLiteral("&high=") + QString::number(*row.high, 'g', 17);
    FloorFilter narrowing = filter;
    // The model is already the link's first parameter, and query() would write it a second time.
    narrowing.model.clear(); // the chart's own
    return link + narrowing.query();
}

QString capabilityPage(const CapabilityTable &t, const PageView &asked) {
    // The table is of one model: the one shown is the filter's.
    PageView view = asked;
    // The table may be of a model that the reader did not pick, so the filter is corrected before
    // anything is built from it. The menu, chart links, export link and page context below then
    // all name the model shown.
    view.filter.model = t.model;
    QString body = rangeChooser(t.range, QStringLiteral("/capability"), view);
    // The thresholds in this sentence are only words. The colour comes from the grade that each
    // row brings, so a change to the grading rule has to be made in this text too.
    body += QStringLiteral(
                "<p>Model <strong id=\"model\">%1</strong>, %2. Cpk below 1.00 red, below 1.33 yellow, "
                "1.33 or more green; weakest first.</p>")
                .arg(escaped(t.model), escaped(t.range.label));
    body += QStringLiteral("<table id=\"capability\">") +
            header({"Measurement", "Test", "n", "Mean", "σ", "Min", "Max", "Low", "High", "Unit", "Cpk",
                    "Left out", "Limits used", "Chart"});
    // Rows are printed in the order given, and the text above promises weakest first, so the
    // sorting must be done before the table gets here. The cells follow the fourteen headings one
    // for one. The Cpk's colour is taken from c.grade and not from the two decimals printed. The
    // last cell carries the signal count as a data attribute beside its wording, and the flagged
    // class from one signal upwards.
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

namespace {

// Which plan judged the attempt, escaped; nothing for the stand's own settings.
QString attemptPlanText(const Attempt &a) {
    // Returns markup with its values already escaped, so the caller must not escape it again. For
    // the stand's own settings it is empty and the sentence simply drops out; the space after the
    // span separates it from the link that follows.
    if (a.plan.name.isEmpty()) return {};
    return QStringLiteral("<span class=\"plan\">Test plan %1, revision %2 (fingerprint %3).</span> ")
        .arg(escaped(a.plan.name), escaped(a.plan.revision), escaped(a.plan.fingerprint.left(12)));
}

} // namespace

QString unitPage(const UnitHistory &u, const QString &context) {
    QString body;
    // An unknown serial still gets a full page, with the serial named in the message; the loop
    // below then has nothing to add.
    if (u.attempts.empty())
        body = QStringLiteral("<p id=\"none\">No records of serial %1.</p>").arg(escaped(u.serial));
    for (const Attempt &a : u.attempts) {
        // All seven values go in with one arg() call, so a stand or operator name that happens to
        // contain %7 stays as it is. The verdict and the id are each used twice, and the plan
        // text, number seven, stands ahead of the links that use number six.
        body +=
            QStringLiteral("<section class=\"attempt\" data-verdict=\"%1\"><h2>%2: <span class=\"verdict\">%1"
                           "</span></h2><p>Model %3, stand %4, operator %5. %7<a href=\"/unit/data?id=%6\">"
                           "Data file</a> <a href=\"/unit/report?id=%6\">Report (PDF)</a></p><table>")
                .arg(escaped(a.verdict), escaped(shownTime(a.recordedAt)), escaped(a.model), escaped(a.stand),
                     escaped(a.operatorName), QString::number(a.id), attemptPlanText(a)) +
            header({"Test", "Check", "Limit", "Measured", "Result"});
        // Only the exact results PASS and FAIL become a CSS class. Any other wording is printed
        // without one, so free text never ends up in the class attribute.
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
    // A stand without a report must not look like one with an empty outbox, so the two get
    // different words.
    if (!o) return QStringLiteral("not reported");
    QStringList parts;
    // Refused records come first and zero counts are left out: 0 refused and 2 waiting gives "2
    // waiting", and two zeros leave the list empty.
    if (o->refused > 0) parts << QStringLiteral("%1 refused").arg(o->refused);
    if (o->waiting > 0) parts << QStringLiteral("%1 waiting").arg(o->waiting);
    return parts.isEmpty() ? QStringLiteral("nothing waiting") : parts.join(QStringLiteral(", "));
}

// What the stand last reported in one cell, so the table fits a narrow window: the state, when it
// was reported, and why the last record was refused.
QString outboxCell(const std::optional<StandOutbox> &o) {
    // The cell is marked as failing when anything is refused or waiting. A stand that never
    // reported gets no mark, and the check of o must come before its counts are read.
    QString out = QStringLiteral("<td class=\"text outbox%1\"><span class=\"state\">%2</span>")
                      .arg(o && (o->refused > 0 || o->waiting > 0) ? QStringLiteral(" FAIL") : QString(),
                           escaped(outboxText(o)));
    if (o)
        out += QStringLiteral("<div class=\"reported\">reported %1</div>")
                   .arg(escaped(shownTime(o->reportedAt)));
    // The reason is shown only while something is refused; a reason that is still stored beside a
    // count of 0 stays off the page, though the JSON answer passes it on.
    if (o && o->refused > 0)
        out += QStringLiteral("<div class=\"reason\">refused because: %1</div>").arg(escaped(o->reason));
    return out + QStringLiteral("</td>");
}

} // namespace

// The counts for today arrive inside each row, and the today text is only printed at the foot. The
// caller therefore has to pass the same day for which the rows were counted.
QString standsPage(const std::vector<StandRow> &stands, const QString &today, const QString &context) {
    QString body = QLatin1String(YieldDefinitions) + QStringLiteral("<table id=\"stands\">") +
                   header({"Stand", "Last record", "Serial", "Verdict", "Units today", "Retests today",
                           "First-pass yield today", "Final yield today", "Outbox"});
    // The serial in the link is first encoded for the query and then escaped for the attribute,
    // while the visible serial is just escaped. The nine cells follow the nine headings, with
    // outboxCell() building the last one whole, including its own td.
    for (const StandRow &s : stands)
        body += QStringLiteral("<tr data-key=\"%1\">").arg(escaped(s.stand)) +
                cell(s.stand, QStringLiteral("text")) + cell(shownTime(s.lastRecordedAt)) +
                QStringLiteral("<td class=\"text\"><a href=\"/unit?serial=%1\">%2</a></td>")
                    .arg(escaped(queryValue(s.lastSerial)), escaped(s.lastSerial)) +
                cell(s.lastVerdict) + cell(QString::number(s.today.units)) +
                cell(QString::number(s.today.retests)) + cell(percent(firstPassYield(s.today))) +
                cell(percent(finalYield(s.today))) + outboxCell(s.outbox) + QStringLiteral("</tr>");
    body +=
        QStringLiteral("</table>") + csvLink(QStringLiteral("/csv/stands"), context) +
        QStringLiteral("<p>Today is %1; times are shown in UTC. The outbox columns are what each stand last "
                       "reported: records waiting for the database and records it refused.</p>")
            .arg(escaped(today));
    return page(QStringLiteral("Stands"), body, context);
}

// The message is escaped here, so callers pass plain text; markup in it would appear as
// characters. No context is passed, as a request that failed may have no usable range or filter.
QString errorPage(const QString &title, const QString &message) {
    return page(title, QStringLiteral("<p id=\"error\">%1</p>").arg(escaped(message)));
}

} // namespace korvane
