/*
 * Turns a unit's report and its test runs into CSV text, then into files. csvFiles builds the
 * whole set in memory: the checks first, then one table for each run that received data. The run
 * says which points arrived and at what loads, while the measured values come from the shared
 * result store under the same indices. Each row passes through csvLine, so quoting and line ends
 * are decided in one place. writeFilesWhole is the separate last step that touches the disk and
 * reports trouble by throwing Failure.
 */
#include "report/ReportCsv.h"

#include "core/Errors.h"
#include "unit/UnitChecks.h"

#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <functional>
#include <memory>

namespace korvane {

namespace {

// A spreadsheet runs a cell that starts like a formula, so a serial number "=HYPERLINK(...)" would
// run when the file is opened; a leading quote keeps it text. Numbers ("-0.40") and rail names
// ("+5Vstb") keep their sign.
QString inert(const QString &field) {
    // front() below needs a non-empty string.
    if (field.isEmpty()) return field;
    const QChar first = field.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('@')) return QLatin1Char('\'') + field;
    if (first != QLatin1Char('+') && first != QLatin1Char('-')) return field;
    const QStringView rest = QStringView(field).mid(1);
    // A sign counts as a number's when a digit, or a point and a digit, follows: "-0.40", "+.5"
    // and "+5Vstb" pass unchanged, while "-", "+A1" and "-inf" get the leading quote.
    const bool number = !rest.isEmpty() && (rest.front().isDigit() ||
                                            (rest.size() > 1 && rest.front() == u'.' && rest[1].isDigit()));
    return number ? field : QLatin1Char('\'') + field;
}

QString quoted(const QString &text) {
    // The leading quote goes on first so that it ends up inside the double quotes: =A1,B1 becomes
    // "'=A1,B1".
    const QString field = inert(text);
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString q = field;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// One decimal, with a point whatever the locale, so 12 gives "12.0".
QString whole(double v) {
    return QString::number(v, 'f', 1);
}

// Channels count from 1, and the value loops in runCsv must run in the same order to stay under
// these headings.
QStringList railColumns(const char *quantity, const char *unit) {
    QStringList columns;
    for (int c = 1; c <= ChannelCount; ++c)
        columns << QStringLiteral("%1 %2 (%3)")
                       .arg(QLatin1String(railName(c)), QLatin1String(quantity), QLatin1String(unit));
    return columns;
}

void gridRows(const TestRun &run, QByteArray &out,
              const std::function<QStringList(int row, int column)> &values) {
    for (int n = 0; n < GridPoints; ++n) {
        // The store is not asked about a point that has not arrived, since its value there would
        // not be this run's. The Point column therefore may skip numbers.
        if (!run.hasArrived(n)) continue;
        const int row = n / GridColumns, column = n % GridColumns;
        // The loads in the graphs' scale: row r carries (r + 1) / 60 of the run's power.
        QStringList fields{QString::number(n), QString::number(row), QString::number(column),
                           whole(run.parameters.lowPower * (row + 1) / double(GridRows)),
                           whole(run.parameters.highPower * (column + 1) / double(GridColumns))};
        fields << values(row, column);
        out += csvLine(fields);
    }
}

QString fileSuffix(TestKind test) {
    return test == TestKind::Stb ? QStringLiteral("5Vstb") : testName(test);
}

} // namespace

QByteArray csvLine(const QStringList &fields) {
    QStringList q;
    q.reserve(fields.size());
    for (const QString &f : fields)
        q << quoted(f);
    // Line breaks within a field stay inside its quotes; only this CRLF ends the record.
    return q.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

// Shortest text that reads back as the same float: 0.1f gives "0.1", where widening to double
// first could show stray digits. to_chars writes no terminating zero, hence the explicit length.
QString csvNumber(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QByteArray checksCsv(const UnitReport &report, const PlanMark &plan) {
    QByteArray out = csvLine({"Test", "Check", "Limit", "Measured", "Result"});
    for (const CheckRow &r : report.checks)
        out += csvLine(r.cells());
    out += csvLine({"Unit", "Verdict", QString(), QString(), report.verdictText()});
    // The plan's name, revision and fingerprint fall under Limit, Measured and Result. Without a
    // plan name the row is left out.
    if (!plan.name.isEmpty())
        out += csvLine({"Unit", "Test plan", plan.name, plan.revision, plan.fingerprint});
    return out;
}

QByteArray runCsv(const TestRun &run, const TestResultStore &store) {
    QByteArray out;
    const QStringList gridHead{"Point", "Row", "Column", "Load +3.3/+5 (W)", "Load +12 (W)"};
    switch (run.test) {
    case TestKind::Khx: {
        QStringList head = gridHead;
        for (int c = 1; c <= ChannelCount; ++c)
            head << QStringLiteral("%1 Voltage (V)").arg(QLatin1String(railName(c)))
                 << QStringLiteral("%1 Current (A)").arg(QLatin1String(railName(c)));
        out += csvLine(head);
        gridRows(run, out, [&](int row, int column) {
            QStringList values;
            for (int c = 1; c <= ChannelCount; ++c) {
                const KhxPoint &p = store.khx(c, row, column);
                values << csvNumber(p.Voltage) << csvNumber(p.Current);
            }
            return values;
        });
        break;
    }
    case TestKind::Noise:
        out += csvLine(gridHead + railColumns("Noise", "mV"));
        gridRows(run, out, [&](int row, int column) {
            QStringList values;
            for (int c = 1; c <= ChannelCount; ++c)
                values << QString::number(store.noise(c, row, column));
            return values;
        });
        break;
    case TestKind::Pfc:
        out += csvLine({"Step", "Load (W)", "Power factor", "Efficiency (%)",
                        QString::fromUtf8("Temperature (\u00b0C)"), "Fan 1 (RPM)", "Fan 2 (RPM)"});
        for (int k = 0; k < SeriesPoints; ++k) {
            if (!run.hasArrived(k)) continue;
            const PfcPoint &p = store.PfcResults[size_t(k)];
            const FanTempPoint &f = store.FanTempResults[size_t(k)];
            // Step 0 already carries one share: 500 W in 10 steps gives 50.0 for k = 0 and 500.0
            // for k = 9. Zero steps would divide by zero, so the load is then written as 0.0.
            const double load = run.parameters.steps > 0
                                    ? run.parameters.totalPower * (k + 1) / double(run.parameters.steps)
                                    : 0;
            // The power factor is held in hundredths, so 98 is written as "0.98"; dividing by
            // 100.0 keeps the fraction.
            out += csvLine({QString::number(k), whole(load), QString::number(p.PowerFactor / 100.0, 'f', 2),
                            QString::number(p.Efficiency), csvNumber(f.Temperature),
                            QString::number(f.Fan1Rpm), QString::number(f.Fan2Rpm)});
        }
        break;
    case TestKind::Stb:
        out += csvLine({"Step", "Voltage (V)", "Current (A)"});
        for (int k = 0; k < SeriesPoints; ++k) {
            if (!run.hasArrived(k)) continue;
            const StbPoint &p = store.StbResults[size_t(k)];
            out += csvLine({QString::number(k), csvNumber(p.Voltage), csvNumber(p.Current)});
        }
        break;
    }
    return out;
}

std::vector<CsvFile> csvFiles(const QString &checksPath, const UnitReport &report, const UnitRuns &runs,
                              const TestResultStore &store, const PlanMark &plan) {
    std::vector<CsvFile> files{{checksPath, checksCsv(report, plan)}};
    const QFileInfo info(checksPath);
    // Only the last extension is dropped: "/out/a.1.csv" gives "/out/a.1-5Vstb.csv" for the
    // standby run.
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (TestKind test : AllTests) {
        const auto &run = runs.run(test);
        if (!run || run->received == 0) continue;
        files.push_back(
            {stem + QLatin1Char('-') + fileSuffix(test) + QStringLiteral(".csv"), runCsv(*run, store)});
    }
    return files;
}

// Every file is opened and fully written before the first commit. A throw in that first loop
// destroys the uncommitted QSaveFiles, which discards their temporary files and leaves existing
// targets as they were. The pointers are there because a QSaveFile can be neither copied nor moved
// into the vector.
void writeFilesWhole(const std::vector<CsvFile> &files) {
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const CsvFile &f : files) {
        auto file = std::make_unique<QSaveFile>(f.path);
        if (!file->open(QIODevice::WriteOnly) || file->write(f.bytes) != f.bytes.size())
            throw Failure(QStringLiteral("Cannot write %1: %2").arg(f.path, file->errorString()));
        open.push_back(std::move(file));
    }
    for (auto &file : open)
        if (!file->commit())
            throw Failure(QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()));
}

} // namespace korvane
