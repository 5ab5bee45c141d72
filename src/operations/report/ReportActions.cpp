/*
 * Gathers the current unit's report from the program state and writes it as PDF or CSV at the
 * operator's request. Both actions get their path from reportFileName first and compute the report
 * only after it returns, so the file shows the state as it is once the name is chosen.
 */
#include "operations/report/ReportActions.h"

#include "operations/settings/SettingsFile.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/SaveName.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "unit/UnitChecks.h"

#include <QDateTime>

namespace korvane {

namespace {

// A PFC run that is absent or has no points needs no rated power, so the other tests can be
// reported without one.
bool ratedPowerMissing(Program &program) {
    const auto &pfc = program.state.unit.run(TestKind::Pfc);
    if (program.state.psu.Power > 0 || !pfc || pfc->received == 0) return false;
    program.prompts.information(noRatedPowerText());
    return true;
}

} // namespace

UnitReport currentUnitReport(const ProgramState &state) {
    return ComputeUnitReport(unitInputOf(state));
}

ReportDocument currentReportDocument(const ProgramState &s) {
    const UnitIdentity unit = unitIdentityOf(s);
    PsuProperties psu = s.psu;
    // The serial number goes into a copy of the PSU record, so the report carries the unit's kept
    // identity while the state stays as it was.
    psu.SN = unit.serial;
    ReportDocument document{psu,
                            unit.operatorName,
                            QString::fromLatin1(s.standText),
                            QDateTime::currentDateTime(),
                            currentUnitReport(s),
                            reportGraphs(s.unit.values(), s.unit, s.settings, psu)};
    document.sequenceMs = sequenceDuration(s.unit);
    document.plan = planMarkOf(s);
    // Without a started run, testedAt keeps its default.
    if (const auto started = firstRunStart(s.unit))
        document.testedAt = QDateTime::fromMSecsSinceEpoch(*started);
    if (!s.replayedLog.isEmpty()) {
        document.rejudged = rejudgedText(s.replayedLog, settingsPath(s), QDateTime::currentDateTime());
        // While the log plays, its greeting is the program's stand text; after, it is kept aside.
        document.standText = QString::fromLatin1(s.link.Replaying ? s.standText : s.replayedStand);
    }
    return document;
}

QString reportBaseName(const ProgramState &state) {
    // Trimmed before the empty check, so a serial number of spaces becomes "unit". Characters that
    // Windows forbids in file names become underscores: "A/12:3" gives "A_12_3".
    QString name = unitIdentityOf(state).serial.trimmed();
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("unit") : name;
}

namespace {

// Either report file: none without a rated power for a PFC run, else the final name, asked.
std::optional<QString> reportFileName(Program &program, const QString &filter, const QString &suffix) {
    // Checked before the dialog, so the operator is not asked for a name that would go unused.
    if (ratedPowerMissing(program)) return std::nullopt;
    auto chosen = chooseSaveName(program.prompts, filter, reportBaseName(program.state) + suffix, suffix);
    // An empty name counts as a cancel, so callers have one case to test.
    if (chosen && chosen->isEmpty()) return std::nullopt;
    return chosen;
}

} // namespace

void SaveReportClicked(Program &program) {
    const auto chosen = reportFileName(program, QStringLiteral("PDF files (*.pdf)"), QStringLiteral(".pdf"));
    if (!chosen) return;
    writeReportPdf(*chosen, currentReportDocument(program.state));
}

void ExportCsvClicked(Program &program) {
    const auto chosen = reportFileName(program, QStringLiteral("CSV files (*.csv)"), QStringLiteral(".csv"));
    if (!chosen) return;
    const ProgramState &s = program.state;
    writeFilesWhole(csvFiles(*chosen, currentUnitReport(s), s.unit, s.unit.values(), planMarkOf(s)));
}

} // namespace korvane
