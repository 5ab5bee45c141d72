/*
 * Rebuilds a unit's report PDF from a stored record. The data file is restored into a fresh result
 * store, which supplies the runs behind the graphs, while the verdict, checks and measurements are
 * copied from the record and not judged again.
 */
#include "floor/FloorReport.h"

#include "floor/FloorQueries.h"
#include "history/StoredRecord.h"
#include "report/ReportPdf.h"
#include "results/DataFileFormat.h"
#include "unit/TestParameters.h"

#include <memory>

namespace korvane {

namespace {

// Compares with checkResultText, so reading follows the spelling used for writing. Text that
// matches none of the three counts as NotRun, never as a pass.
CheckResult checkResultFrom(const QString &text) {
    for (CheckResult r : {CheckResult::Pass, CheckResult::Fail, CheckResult::NotRun})
        if (checkResultText(r) == text) return r;
    return CheckResult::NotRun;
}

UnitVerdict verdictFrom(const QString &text) {
    // Unknown text falls back to Incomplete, so a verdict that cannot be read is never reported as
    // Pass or Fail.
    for (UnitVerdict v : {UnitVerdict::Pass, UnitVerdict::Fail, UnitVerdict::Incomplete})
        if (unitVerdictText(v) == text) return v;
    return UnitVerdict::Incomplete;
}

} // namespace

// The record as the stand's history loads it.
std::optional<UnitRecord> FloorQueries::record(qint64 id) {
    return loadStoredRecord(db_, where_, id);
}

std::optional<QByteArray> unitReportPdf(const UnitRecord &record) {
    auto store = std::make_unique<TestResultStore>();
    PsuProperties psu = defaultPsuProperties();
    // This call is handed psu as well, so the recorded identity has to be set after it to win.
    if (!restoreDataFile(record.data, *store, psu)) return std::nullopt;
    // The identity as recorded, which the data file may spell differently after an edit.
    psu.SN = record.serial;
    psu.Vendor = record.vendor;
    psu.Model = record.model;
    psu.Code = record.code;
    psu.Power = static_cast<uint16_t>(record.ratedPower);
    const Settings settings = defaultSettings();
    UnitRuns runs;
    runs.loadFrom(*store, record.context, parametersOf(settings.autoTest), 0);

    UnitReport report;
    report.verdict = verdictFrom(record.verdict);
    for (const RecordedCheck &c : record.checks)
        report.checks.push_back({c.test, c.name, c.limitText, c.measured, checkResultFrom(c.result)});
    report.measurements.assign(record.measurements.begin(), record.measurements.end());
    ReportDocument document{psu,          record.operatorName,
                            record.stand, record.recordedAt.toUTC(),
                            report,       reportGraphs(runs.values(), runs, settings, psu)};
    document.programVersion = record.programVersion;
    return reportPdf(document);
}

} // namespace korvane
