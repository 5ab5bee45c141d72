/*
 * Writes the floor's page data as CSV bytes: each table is one heading line followed by one line
 * per row, put together by csvLine. The rows keep the order they arrive in, so sorting belongs to
 * whoever fills the structures. Numbers that may be missing pass through number, which turns
 * absence into an empty cell. The yield tables share one pair of helpers for headings and values,
 * and overviewCsv chooses among the tables by name.
 */
#include "analytics/FloorCsv.h"

#include "report/ReportCsv.h"

#include <cmath>

namespace korvane {

namespace {

// An empty cell stands for no value and for NaN or infinity, which keeps it distinct from a real
// 0. Twelve significant digits write 2/3 as 0.666666666667; very small values take exponent form,
// 0.00001 becoming 1e-05. QString::number ignores the locale, so the decimal sign stays ".".
QString number(std::optional<double> v) {
    return v && std::isfinite(*v) ? QString::number(*v, 'g', 12) : QString();
}

// The key columns come first and the counts are appended to them, which lets a table have one key
// or, for plans, three.
QStringList yieldHeads(QStringList keyNames) {
    return keyNames << QStringLiteral("Units") << QStringLiteral("Attempts") << QStringLiteral("Retests")
                    << QStringLiteral("First passes") << QStringLiteral("Final passes")
                    << QStringLiteral("INCOMPLETE") << QStringLiteral("First-pass yield")
                    << QStringLiteral("Final yield");
}

// The order here must match yieldHeads column by column; nothing checks it, and a column added to
// only one of the two shifts the values under the wrong headings. The number of keys must match as
// well.
QStringList yieldValues(QStringList keys, const YieldCounts &y) {
    return keys << QString::number(y.units) << QString::number(y.attempts) << QString::number(y.retests)
                << QString::number(y.firstPass) << QString::number(y.finalPass)
                << QString::number(y.incomplete) << number(firstPassYield(y)) << number(finalYield(y));
}

QByteArray yieldRows(const char *keyName, const std::vector<YieldCounts> &rows) {
    QByteArray out = csvLine(yieldHeads({QLatin1String(keyName)}));
    for (const YieldCounts &y : rows)
        out += csvLine(yieldValues({y.key}, y));
    return out;
}

// The whole fingerprint, so a row can be matched to the revision's file.
QByteArray planYieldRows(const std::vector<PlanYield> &rows) {
    // Three key columns here, so each row below must pass three keys, even where some are empty.
    QByteArray out = csvLine(
        yieldHeads({QStringLiteral("Test plan"), QStringLiteral("Revision"), QStringLiteral("Fingerprint")}));
    // Attempts without a plan name are labelled by the key of their counts, so that the first
    // column still tells what the row is.
    for (const PlanYield &p : rows)
        out += csvLine(yieldValues(
            {p.plan.name.isEmpty() ? p.counts.key : p.plan.name, p.plan.revision, p.plan.fingerprint},
            p.counts));
    return out;
}

} // namespace

std::optional<QByteArray> overviewCsv(const Overview &o, const QString &table) {
    // The total is a single YieldCounts, wrapped in a list of one to go through the same writer as
    // the other tables.
    if (table == QLatin1String("total")) return yieldRows("Range", {o.total});
    if (table == QLatin1String("models")) return yieldRows("Model", o.models);
    if (table == QLatin1String("stands")) return yieldRows("Stand", o.stands);
    if (table == QLatin1String("days")) return yieldRows("Day", o.days);
    if (table == QLatin1String("shifts")) return yieldRows("Shift", o.shifts);
    if (table == QLatin1String("hours")) return yieldRows("Hour", o.hours);
    if (table == QLatin1String("plans")) return planYieldRows(o.plans);
    // Names that match no table end here. A known table without rows is a different case: it still
    // gives its heading line, so a caller can tell an unknown name from an empty result.
    if (table != QLatin1String("pareto")) return std::nullopt;
    QByteArray out = csvLine({QStringLiteral("Test"), QStringLiteral("Check"), QStringLiteral("Units failed"),
                              QStringLiteral("Share"), QStringLiteral("Cumulative")});
    // Share and cumulative are written as they stand, as fractions: a quarter is 0.25, not 25.
    for (const ParetoRow &r : o.pareto)
        out += csvLine({r.failure.test, r.failure.name, QString::number(r.failure.units), number(r.share),
                        number(r.cumulative)});
    return out;
}

// The model is repeated on each row, so rows from several models can be put together in one sheet
// and still be told apart. Sigma and the two limits are optional and stay empty when missing,
// whereas a spread of exactly 0 is written as 0. The cells follow the headings by position.
QByteArray capabilityCsv(const CapabilityTable &t) {
    QByteArray out =
        csvLine({QStringLiteral("Model"), QStringLiteral("Test"), QStringLiteral("Measurement"),
                 QStringLiteral("Unit"), QStringLiteral("n"), QStringLiteral("Mean"), QStringLiteral("Sigma"),
                 QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Low"), QStringLiteral("High"),
                 QStringLiteral("Cpk"), QStringLiteral("Not numbers"), QStringLiteral("First recorded"),
                 QStringLiteral("Last recorded"), QStringLiteral("Run-rule signals")});
    for (const Capability &c : t.rows)
        out += csvLine({t.model, c.test, c.name, c.unit, QString::number(c.n), number(c.mean),
                        number(c.sigma), number(c.min), number(c.max), number(c.low), number(c.high),
                        c.cpk && std::isinf(*c.cpk) ? QStringLiteral("inf") : number(c.cpk),
                        QString::number(c.notNumbers), c.firstAt, c.lastAt, QString::number(c.signalCount)});
    return out;
}

QByteArray chartCsv(const ControlChart &chart) {
    QByteArray out = csvLine({QStringLiteral("Recorded"), QStringLiteral("Serial"), QStringLiteral("Value"),
                              QStringLiteral("Flagged")});
    // Loops by index because run-rule signals refer to points by their position, and isFlagged is
    // asked about that position. The points must therefore be in the order the individuals chart
    // was computed from.
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint &p = chart.points[i];
        // A point outside the signals gets an empty cell rather than "no", so the flagged rows
        // stand out.
        out += csvLine({p.recordedAt, p.serial, number(p.value),
                        isFlagged(chart.individuals.found, int(i)) ? QStringLiteral("yes") : QString()});
    }
    return out;
}

QByteArray unitListCsv(const std::vector<UnitListRow> &rows, bool failures) {
    QStringList head{QStringLiteral("Serial"), QStringLiteral("Model"), QStringLiteral("Stand"),
                     QStringLiteral("Recorded"), QStringLiteral("Verdict")};
    // The same flag decides the two extra columns here and in the loop below; both tests have to
    // stay in step or the rows and the heading differ in length.
    if (failures) head << QStringLiteral("Measured") << QStringLiteral("Limit");
    QByteArray out = csvLine(head);
    for (const UnitListRow &r : rows) {
        QStringList line{r.serial, r.model, r.stand, r.recordedAt, r.verdict};
        if (failures) line << r.measured << r.limitText;
        out += csvLine(line);
    }
    return out;
}

QByteArray standsCsv(const std::vector<StandRow> &stands) {
    QByteArray out =
        csvLine({QStringLiteral("Stand"), QStringLiteral("Last record"), QStringLiteral("Serial"),
                 QStringLiteral("Verdict"), QStringLiteral("Units today"), QStringLiteral("Retests today"),
                 QStringLiteral("First-pass yield today"), QStringLiteral("Final yield today"),
                 QStringLiteral("Outbox waiting"), QStringLiteral("Outbox refused"),
                 QStringLiteral("Outbox reported"), QStringLiteral("Last refused because")});
    // The four outbox cells are empty when the stand has never reported, while a stand that
    // reported an empty outbox shows 0 waiting and 0 refused. Each cell tests the optional before
    // reading it.
    for (const StandRow &s : stands)
        out +=
            csvLine({s.stand, s.lastRecordedAt, s.lastSerial, s.lastVerdict, QString::number(s.today.units),
                     QString::number(s.today.retests), number(firstPassYield(s.today)),
                     number(finalYield(s.today)), s.outbox ? QString::number(s.outbox->waiting) : QString(),
                     s.outbox ? QString::number(s.outbox->refused) : QString(),
                     s.outbox ? s.outbox->reportedAt : QString(), s.outbox ? s.outbox->reason : QString()});
    return out;
}

// Only the revisions are read, not plans.published, so an empty list gives the heading line alone,
// whatever that flag says.
QByteArray plansCsv(const PlanList &plans) {
    QByteArray out =
        csvLine({QStringLiteral("Plan"), QStringLiteral("Revision"), QStringLiteral("Fingerprint"),
                 QStringLiteral("Published"), QStringLiteral("Published by")});
    for (const PlanRevision &r : plans.revisions)
        out += csvLine({r.name, r.revision, r.fingerprint, r.publishedAt, r.publishedBy});
    return out;
}

} // namespace korvane
