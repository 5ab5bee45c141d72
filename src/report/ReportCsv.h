#pragma once
#include "results/TestResultStore.h"
#include "unit/PlanMark.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace korvane {

// Comma-separated values as RFC 4180 has them: CRLF line ends, a field quoted when it holds a
// comma, a quote or a line break, quotes doubled; UTF-8; "." as decimal separator. A text a
// spreadsheet would run as a formula (starting with = or @, or with + or - and no number after)
// gets a leading single quote.
QByteArray csvLine(const QStringList &fields);
// A float in the fewest digits that read back as the same float ("12.03", not 12.0299997).
QString csvNumber(float value);

// The checks table: Test, Check, Limit, Measured, Result; the verdict last, and after it the
// plan that judged the unit when there was one (Unit, Test plan, name, revision, fingerprint).
QByteArray checksCsv(const UnitReport &report, const PlanMark &plan = {});
// The raw points of one run, only those that arrived in it, with a header row naming units.
QByteArray runCsv(const TestRun &run, const TestResultStore &store);

// The files "Export CSV..." writes for a chosen name: the checks under that name, and beside it
// one file per test that has points, the test's name added ("unit.csv", "unit-KHX.csv", ...).
struct CsvFile {
    QString path;
    QByteArray bytes;
};
std::vector<CsvFile> csvFiles(const QString &checksPath, const UnitReport &report, const UnitRuns &runs,
                              const TestResultStore &store, const PlanMark &plan = {});

// Writes every file or none: all are written beside their targets first, then put in place.
// Throws Failure with the system's text for the first file that cannot be written.
void writeFilesWhole(const std::vector<CsvFile> &files);

} // namespace korvane
