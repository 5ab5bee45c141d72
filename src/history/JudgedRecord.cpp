/*
 * Writes a unit record's measurements and run contexts as table rows and rebuilds them from those
 * rows. The insert goes to measurements first and to runs only if that succeeded, handing the
 * first error back rather than throwing, so the owner of the transaction decides what to undo.
 * Loading fills the same record and also derives the PSU switching reports from the measurement
 * rows, since those have no table of their own. ParameterRows drives the column list, the bound
 * values and the reading positions alike, so the three stay in step.
 */
#include "history/JudgedRecord.h"

#include "history/BoundQuery.h"
#include "unit/ParameterTable.h"
#include "unit/UnitChecks.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <array>

namespace korvane {

namespace {

// An empty optional becomes a null that still carries the type Double, so the column gets NULL and
// not 0.
QVariant optionalReal(const std::optional<double> &v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> optionalReal(const QVariant &v) {
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<TestKind> testOfName(const QString &name) {
    for (TestKind test : AllTests)
        if (testName(test) == name) return test;
    // A name outside AllTests gives nothing, and loadJudged skips such a run.
    return std::nullopt;
}

constexpr std::array<std::pair<RunState, const char *>, 5> StateTexts{{{RunState::Ended, "ended"},
                                                                       {RunState::Interrupted, "interrupted"},
                                                                       {RunState::Stopped, "stopped"},
                                                                       {RunState::Running, "running"},
                                                                       {RunState::Loaded, "loaded"}}};

// The parameters' columns of the runs table, in table order.
QString parameterColumns() {
    QStringList columns;
    for (const ParameterRow &row : ParameterRows)
        columns << row.column;
    return columns.join(QStringLiteral(", "));
}

} // namespace

QString runStateText(RunState state) {
    for (const auto &[s, text] : StateTexts)
        if (s == state) return QLatin1String(text);
    return QStringLiteral("loaded");
}

RunState runStateFromText(const QString &text) {
    for (const auto &[s, name] : StateTexts)
        if (text == QLatin1String(name)) return s;
    return RunState::Loaded;
}

// The numbers are the columns per row and must match the lists: eight for measurements, and for
// runs one per parameter plus unit_id, test, mains_volts and ended.
JudgedInserts::JudgedInserts(QSqlDatabase &db)
    : measurements_(
          db, QStringLiteral("INSERT INTO measurements (unit_id, seq, test, name, value, low, high, unit)"),
          8),
      runs_(
          db,
          QStringLiteral("INSERT INTO runs (unit_id, test, %1, mains_volts, ended)").arg(parameterColumns()),
          int(ParameterRows.size()) + 4) {}

std::optional<QSqlError> JudgedInserts::insert(qint64 unitId, const UnitRecord &r) {
    QVariantList values;
    // The index is stored as seq, which loadJudged sorts by, so measurements come back in the
    // order they were recorded.
    for (int i = 0; i < r.measurements.size(); ++i) {
        const Measurement &x = r.measurements[i];
        values << unitId << i << x.test << x.name << x.value << optionalReal(x.low) << optionalReal(x.high)
               << (x.unit.isNull() ? QStringLiteral("") : x.unit);
    }
    if (auto error = measurements_.insert(values)) return error;
    values.clear();
    for (const RunContext &c : r.context.runs) {
        values << unitId << testName(c.test);
        // Same loop as in parameterColumns(), so the values line up with the column names.
        for (const ParameterRow &row : ParameterRows)
            values << c.parameters.*row.parameter;
        values << optionalReal(c.mainsVolts) << runStateText(c.state);
    }
    return runs_.insert(values);
}

void loadJudged(QSqlDatabase &db, const QString &where, qint64 unitId, UnitRecord &r) {
    QSqlQuery m = boundQuery(
        db, where,
        QStringLiteral(
            "SELECT test, name, value, low, high, unit FROM measurements WHERE unit_id = ? ORDER BY seq"),
        {unitId});
    while (m.next()) {
        const Measurement x{m.value(0).toString(),    m.value(1).toString(),    m.value(2).toDouble(),
                            optionalReal(m.value(3)), optionalReal(m.value(4)), m.value(5).toString()};
        r.measurements.append(x);
        // The measurement is already in the record at this point; the tests below decide only
        // whether it also counts as a switching report.
        if (x.test != PsuTestName) continue;
        // A stand reports these in 16 bits; a row holding anything else (written by hand, or by
        // another program) is no report the stand sent, and converting it would be undefined.
        if (!(x.value >= 0 && x.value <= 65535)) continue;
        if (x.name == PwrOkDelayName) r.context.pwrOkOn.push_back(static_cast<uint16_t>(x.value));
        if (x.name == PwrOkOffName) r.context.pwrOkOff.push_back(static_cast<uint16_t>(x.value));
    }
    QSqlQuery q = boundQuery(db, where,
                             QStringLiteral("SELECT test, %1, mains_volts, ended FROM runs WHERE unit_id = ?")
                                 .arg(parameterColumns()),
                             {unitId});
    while (q.next()) {
        const std::optional<TestKind> test = testOfName(q.value(0).toString());
        if (!test) continue;
        TestParameters p;
        // Column 0 is the test, so parameters start at 1. After the loop k stands on mains_volts
        // and k + 1 on ended; with three parameters that would be columns 4 and 5.
        int k = 1;
        for (const ParameterRow &row : ParameterRows)
            p.*row.parameter = static_cast<uint16_t>(q.value(k++).toUInt());
        r.context.runs.push_back(
            {*test, p, optionalReal(q.value(k)), runStateFromText(q.value(k + 1).toString())});
    }
    // Report order, whatever order the server returns them in.
    std::sort(r.context.runs.begin(), r.context.runs.end(),
              [](const RunContext &a, const RunContext &b) { return a.test < b.test; });
}

} // namespace korvane
