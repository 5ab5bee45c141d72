/*
 * Turns finished analytics results into the JSON objects that the API answers with. The public
 * functions build one answer apiece, and small helpers shape the pieces that several answers
 * share, such as a yield row, a date range or a capability row. Figures that may be absent go out
 * as null under their usual key, so a client finds the same keys whatever the data. Lists keep the
 * order in which they arrive. The inputs are only read and nothing is kept between calls.
 */
#include "analytics/FloorJson.h"

#include <QJsonArray>
#include <cmath>

namespace korvane {

namespace {

// Taking an optional lets a missing figure and one that JSON cannot hold end the same way. A plain
// double converts to it, so 1.25 goes out as 1.25, while an empty optional, an infinity or a NaN
// becomes null. The test of v has to come first, because reading an empty optional is undefined.
QJsonValue number(std::optional<double> v) {
    // JSON has no infinity; a zero-spread Cpk is null, its grade and cpk_reason say why.
    return v && std::isfinite(*v) ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// One row of counts with its two yields, shared by the overview's lists and by each stand's
// figures for today; a key renamed here changes both answers. The counts are plain numbers, while
// the yields go through number() because a row without units has no ratio to give.
QJsonObject yieldJson(const YieldCounts &y) {
    return {{QStringLiteral("key"), y.key},
            {QStringLiteral("units"), y.units},
            {QStringLiteral("judged_units"), y.units}, // every unit tested is judged: INCOMPLETE did not pass
            {QStringLiteral("attempts"), y.attempts},
            {QStringLiteral("retests"), y.retests},
            {QStringLiteral("first_pass"), y.firstPass},
            {QStringLiteral("final_pass"), y.finalPass},
            {QStringLiteral("incomplete"), y.incomplete},
            {QStringLiteral("first_pass_yield"), number(firstPassYield(y))},
            {QStringLiteral("final_yield"), number(finalYield(y))}};
}

// An empty vector gives an empty array, not null, so a client can loop over it without a check.
QJsonArray yieldsJson(const std::vector<YieldCounts> &rows) {
    QJsonArray out;
    for (const YieldCounts &y : rows)
        out.append(yieldJson(y));
    return out;
}

QJsonArray planYieldsJson(const std::vector<PlanYield> &rows) {
    QJsonArray out;
    for (const PlanYield &p : rows) {
        // Starting from the ordinary yield row gives a plan row the same keys as a model or stand
        // row, plus three of its own. insert() replaces the value of an existing key, so the added
        // names must stay different from those in yieldJson.
        QJsonObject row = yieldJson(p.counts);
        row.insert(QStringLiteral("plan"), p.plan.name);
        row.insert(QStringLiteral("plan_revision"), p.plan.revision);
        // The fingerprint goes out whole here, while the pages show its first 12 characters.
        row.insert(QStringLiteral("plan_fingerprint"), p.plan.fingerprint);
        out.append(row);
    }
    return out;
}

// ISO text does not depend on the server's locale, so a client can parse the two ends; the label
// is the wording for people that the capability page prints as well.
QJsonObject rangeJson(const DateRange &r) {
    return {{QStringLiteral("from"), r.first.toString(Qt::ISODate)},
            {QStringLiteral("to"), r.last.toString(Qt::ISODate)},
            {QStringLiteral("label"), r.label}};
}

// Used for a row of the capability table and for the one measurement behind a chart, so both have
// the same keys. Limits, sigma and Cpk may be null through number(). The grade is the text that
// the capability page also uses as a CSS class, so changing className() alters the API and the
// page's colours together. flagged merely restates signals: 0 gives false, 2 gives true.
QJsonObject capabilityRowJson(const Capability &c) {
    return {{QStringLiteral("test"), c.test},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("unit"), c.unit},
            {QStringLiteral("low"), number(c.low)},
            {QStringLiteral("high"), number(c.high)},
            {QStringLiteral("n"), qint64(c.n)},
            {QStringLiteral("mean"), c.mean},
            {QStringLiteral("sigma"), number(c.sigma)},
            {QStringLiteral("min"), c.min},
            {QStringLiteral("max"), c.max},
            {QStringLiteral("cpk"), number(c.cpk)},
            {QStringLiteral("cpk_reason"), c.cpkReason.isEmpty() ? QJsonValue() : QJsonValue(c.cpkReason)},
            {QStringLiteral("not_numbers"), qint64(c.notNumbers)},
            {QStringLiteral("grade"), QLatin1String(className(c.grade))},
            {QStringLiteral("first_recorded_at"), c.firstAt},
            {QStringLiteral("last_recorded_at"), c.lastAt},
            {QStringLiteral("signals"), c.signalCount},
            {QStringLiteral("flagged"), c.signalCount > 0}};
}

// Without limits the whole object is null, so a client cannot take zeros for a real centre line.
// When they exist, the five figures come together.
QJsonValue limitsJson(const std::optional<IndividualsLimits> &l) {
    if (!l) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("centre"), l->centre},
                       {QStringLiteral("mean_moving_range"), l->meanMovingRange},
                       {QStringLiteral("sigma"), l->sigma},
                       {QStringLiteral("upper"), l->upper},
                       {QStringLiteral("lower"), l->lower}};
}

} // namespace

QJsonObject overviewJson(const Overview &o) {
    // The Pareto rows are built here because no other answer has them. share and cumulative arrive
    // worked out and go out as fractions; the overview page prints the same two values as
    // percentages.
    QJsonArray pareto;
    for (const ParetoRow &r : o.pareto)
        pareto.append(QJsonObject{{QStringLiteral("test"), r.failure.test},
                                  {QStringLiteral("name"), r.failure.name},
                                  {QStringLiteral("units"), r.failure.units},
                                  {QStringLiteral("share"), r.share},
                                  {QStringLiteral("cumulative"), r.cumulative}});
    // Lists without rows are still present as empty arrays. The page differs here: it drops the
    // shift and hour sections when they have none.
    return {
        {QStringLiteral("range"), rangeJson(o.range)},     {QStringLiteral("total"), yieldJson(o.total)},
        {QStringLiteral("models"), yieldsJson(o.models)},  {QStringLiteral("stands"), yieldsJson(o.stands)},
        {QStringLiteral("days"), yieldsJson(o.days)},      {QStringLiteral("pareto"), pareto},
        {QStringLiteral("shifts"), yieldsJson(o.shifts)},  {QStringLiteral("hours"), yieldsJson(o.hours)},
        {QStringLiteral("plans"), planYieldsJson(o.plans)}};
}

QJsonObject capabilityJson(const CapabilityTable &t) {
    QJsonArray rows, models;
    for (const Capability &c : t.rows)
        rows.append(capabilityRowJson(c));
    // These are the models a client may choose from, beside the single model that the rows
    // describe.
    for (const QString &m : t.models)
        models.append(m);
    return {{QStringLiteral("range"), rangeJson(t.range)},
            {QStringLiteral("model"), t.model},
            {QStringLiteral("models"), models},
            {QStringLiteral("rows"), rows}};
}

// Builds one chart answer from parallel pieces: the points, the rule signals found among them, and
// the periods in which a pair of limits applied.
QJsonObject chartJson(const ControlChart &chart) {
    QJsonArray points, signalRows, periods;
    // A reference is enough, as the chart outlives this call; the same signals mark the points and
    // are then listed themselves.
    const auto &found = chart.individuals.found;
    // The loop counts by index because isFlagged() looks a point up by its position in
    // chart.points, not by its time or serial. Sorting or skipping points here would put the flags
    // on the wrong ones.
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint &p = chart.points[i];
        points.append(QJsonObject{{QStringLiteral("recorded_at"), p.recordedAt},
                                  {QStringLiteral("serial"), p.serial},
                                  {QStringLiteral("value"), p.value},
                                  {QStringLiteral("flagged"), isFlagged(found, int(i))}});
    }
    // A signal carries the rule twice, as a key for programs to compare and as a sentence to show.
    // first and last are passed on unchanged.
    for (const RuleSignal &s : found)
        signalRows.append(QJsonObject{{QStringLiteral("rule"), ruleKey(s.rule)},
                                      {QStringLiteral("text"), ruleText(s.rule)},
                                      {QStringLiteral("first"), s.first},
                                      {QStringLiteral("last"), s.last}});
    // A one-sided limit gives null on the open side: a period with only a high limit of 5 has low
    // null and high 5.
    for (const LimitPeriod &p : chart.periods)
        periods.append(QJsonObject{{QStringLiteral("low"), number(p.low)},
                                   {QStringLiteral("high"), number(p.high)},
                                   {QStringLiteral("first_recorded_at"), p.firstAt},
                                   {QStringLiteral("last_recorded_at"), p.lastAt},
                                   {QStringLiteral("values"), qint64(p.values)}});
    // The control limits come from the individuals analysis and may be null as a whole, while the
    // low and high inside capability are the measurement's own limits. The two kinds are kept
    // under separate keys.
    return {{QStringLiteral("range"), rangeJson(chart.range)},
            {QStringLiteral("model"), chart.model},
            {QStringLiteral("capability"), capabilityRowJson(chart.capability)},
            {QStringLiteral("points"), points},
            {QStringLiteral("control_limits"), limitsJson(chart.individuals.limits)},
            {QStringLiteral("signals"), signalRows},
            {QStringLiteral("limit_periods"), periods}};
}

// Nests the checks inside their attempt. The checks array is made afresh for each attempt, so the
// rows of one do not run on into the next.
QJsonObject unitJson(const UnitHistory &u) {
    QJsonArray attempts;
    for (const Attempt &a : u.attempts) {
        QJsonArray checks;
        for (const AttemptCheck &c : a.checks)
            checks.append(QJsonObject{{QStringLiteral("test"), c.test},
                                      {QStringLiteral("name"), c.name},
                                      {QStringLiteral("limit"), c.limitText},
                                      {QStringLiteral("measured"), c.measured},
                                      {QStringLiteral("result"), c.result}});
        // The id is the same number that the unit page puts in its data file and report links, so
        // a client can fetch those for an attempt.
        attempts.append(QJsonObject{{QStringLiteral("id"), a.id},
                                    {QStringLiteral("recorded_at"), a.recordedAt},
                                    {QStringLiteral("model"), a.model},
                                    {QStringLiteral("stand"), a.stand},
                                    {QStringLiteral("operator"), a.operatorName},
                                    {QStringLiteral("verdict"), a.verdict},
                                    {QStringLiteral("plan"), a.plan.name},
                                    {QStringLiteral("plan_revision"), a.plan.revision},
                                    {QStringLiteral("plan_fingerprint"), a.plan.fingerprint},
                                    {QStringLiteral("checks"), checks}});
    }
    // The serial is given back even when there are no attempts; an unknown serial therefore reads
    // as an empty list rather than an error.
    return {{QStringLiteral("serial"), u.serial}, {QStringLiteral("attempts"), attempts}};
}

namespace {

// Null means that no report is held for the stand. That differs from a report with waiting 0 and
// refused 0, which says that its outbox was empty.
QJsonValue outboxJson(const std::optional<StandOutbox> &o) {
    if (!o) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("reported_at"), o->reportedAt},
                       {QStringLiteral("waiting"), o->waiting},
                       {QStringLiteral("refused"), o->refused},
                       {QStringLiteral("reason"), o->reason}};
}

} // namespace

// The array is wrapped in an object, which lets other keys be added later without changing the
// shape of the answer.
QJsonObject standsJson(const std::vector<StandRow> &stands) {
    QJsonArray rows;
    for (const StandRow &s : stands)
        rows.append(QJsonObject{{QStringLiteral("stand"), s.stand},
                                {QStringLiteral("last_recorded_at"), s.lastRecordedAt},
                                {QStringLiteral("last_serial"), s.lastSerial},
                                {QStringLiteral("last_verdict"), s.lastVerdict},
                                {QStringLiteral("today"), yieldJson(s.today)},
                                {QStringLiteral("outbox"), outboxJson(s.outbox)}});
    return {{QStringLiteral("stands"), rows}};
}

QJsonObject unitListJson(const UnitList &l) {
    QJsonArray rows;
    for (const UnitListRow &r : l.rows)
        rows.append(QJsonObject{{QStringLiteral("id"), r.id},
                                {QStringLiteral("serial"), r.serial},
                                {QStringLiteral("model"), r.model},
                                {QStringLiteral("stand"), r.stand},
                                {QStringLiteral("recorded_at"), r.recordedAt},
                                {QStringLiteral("verdict"), r.verdict},
                                {QStringLiteral("measured"), r.measured},
                                {QStringLiteral("limit"), r.limitText}});
    // test and name are empty strings on a list that is not about one failed check. next is null
    // on the last page; otherwise it is the text to send back as the after parameter, as the
    // page's own link does.
    return {{QStringLiteral("range"), rangeJson(l.range)},
            {QStringLiteral("test"), l.test},
            {QStringLiteral("name"), l.name},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("next"), l.next.isEmpty() ? QJsonValue() : QJsonValue(l.next)}};
}

QJsonObject filterJson(const FloorFilter &f) {
    // An unset filter is an empty string inside the program but null for clients, so they need not
    // know that convention. The keys match the names used in a page's query, which is why
    // operatorName goes out as operator.
    const auto value = [](const QString &v) { return v.isEmpty() ? QJsonValue() : QJsonValue(v); };
    return {{QStringLiteral("model"), value(f.model)},
            {QStringLiteral("stand"), value(f.stand)},
            {QStringLiteral("operator"), value(f.operatorName)},
            {QStringLiteral("plan"), value(f.plan)},
            {QStringLiteral("revision"), value(f.revision)}};
}

QJsonObject plansJson(const PlanList &plans) {
    QJsonArray rows;
    for (const PlanRevision &r : plans.revisions)
        rows.append(QJsonObject{{QStringLiteral("name"), r.name},
                                {QStringLiteral("revision"), r.revision},
                                {QStringLiteral("fingerprint"), r.fingerprint},
                                {QStringLiteral("published_at"), r.publishedAt},
                                {QStringLiteral("published_by"), r.publishedBy}});
    // published tells apart an empty plans array where plans exist but none is listed from one
    // where the database has no plans at all.
    return {{QStringLiteral("published"), plans.published}, {QStringLiteral("plans"), rows}};
}

QJsonObject planDiffJson(const PlanComparison &c) {
    QJsonArray rows;
    for (const PlanChange &ch : c.changes) {
        QJsonObject row{{QStringLiteral("section"), ch.section},
                        {QStringLiteral("key"), ch.key},
                        {QStringLiteral("change"), planChangeKindText(ch.kind)}};
        // An added entry has no old value and a removed one no new value, and null says so. For
        // any other kind of change both are strings, so an old value that was really empty stays
        // an empty string: added gives old null, changed from nothing gives old "".
        row.insert(QStringLiteral("old"),
                   ch.kind == PlanChange::Kind::Added ? QJsonValue() : QJsonValue(ch.oldValue));
        row.insert(QStringLiteral("new"),
                   ch.kind == PlanChange::Kind::Removed ? QJsonValue() : QJsonValue(ch.newValue));
        rows.append(row);
    }
    // from and to name the two revisions in the direction of the comparison, so old belongs to
    // from and new to to.
    return {{QStringLiteral("name"), c.name},
            {QStringLiteral("from"), c.from},
            {QStringLiteral("to"), c.to},
            {QStringLiteral("changes"), rows}};
}

} // namespace korvane
