#include "operations/report/ReportActions.h"

#include "operations/graphs/RepaintGraphs.h"
#include "operations/settings/SettingsFile.h"
#include "platform/IniFile.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "unit/UnitChecks.h"

#include <QDateTime>
#include <QFileInfo>

namespace korvane {

namespace {

// A name without a suffix gets the filter's.
QString withSuffix(const QString &name, const QString &suffix) {
    return QFileInfo(name).suffix().isEmpty() ? name + suffix : name;
}

bool ratedPowerMissing(Program &program) {
    const auto &pfc = program.state.unit.run(TestKind::Pfc);
    if (program.state.psu.Power > 0 || !pfc || pfc->received == 0) return false;
    program.prompts.information(noRatedPowerText());
    return true;
}

void writeKey(const ProgramState &state, const QString &section, const QString &key, const QString &value) {
    IniFile ini = IniFile::load(settingsPath(state));
    ini.setValue(section, key, value);
    ini.save();
}

} // namespace

UnitReport currentUnitReport(const ProgramState &state) {
    return ComputeUnitReport({state.store, state.unit, state.settings, state.psu.Power, state.acVoltageText});
}

QString reportBaseName(const ProgramState &state) {
    QString name = state.psu.SN.trimmed();
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("unit") : name;
}

void SaveReportClicked(Program &program) {
    if (ratedPowerMissing(program)) return;
    ProgramState &s = program.state;
    const auto chosen = program.prompts.saveFileName(QStringLiteral("PDF files (*.pdf)"),
                                                     reportBaseName(s) + QStringLiteral(".pdf"), true);
    if (!chosen || chosen->isEmpty()) return;
    const ReportDocument document{s.psu,
                                  s.settings.Operator,
                                  QString::fromLatin1(s.standText),
                                  QDateTime::currentDateTime(),
                                  currentUnitReport(s),
                                  reportGraphs(s.store, s.unit, s.settings, s.psu)};
    writeReportPdf(withSuffix(*chosen, QStringLiteral(".pdf")), document);
}

void ExportCsvClicked(Program &program) {
    if (ratedPowerMissing(program)) return;
    ProgramState &s = program.state;
    const auto chosen = program.prompts.saveFileName(QStringLiteral("CSV files (*.csv)"),
                                                     reportBaseName(s) + QStringLiteral(".csv"), true);
    if (!chosen || chosen->isEmpty()) return;
    writeFilesWhole(
        csvFiles(withSuffix(*chosen, QStringLiteral(".csv")), currentUnitReport(s), s.unit, s.store));
}

void ReportSerialNumberEdited(Program &program, const QString &text) {
    ProgramState &s = program.state;
    const QString cut = cutPsuText(text);
    if (cut == s.psu.SN) return;
    s.psu.SN = cut;
    writeKey(s, QStringLiteral("PSU"), QStringLiteral("SN"), cut);
}

void NewUnitClicked(Program &program) {
    ClearResultsAndGraphs(program);
    ReportSerialNumberEdited(program, QString());
}

void ReportOperatorEdited(Program &program, const QString &text) {
    ProgramState &s = program.state;
    const QString name = text.trimmed();
    if (name == s.settings.Operator) return;
    s.settings.Operator = name;
    writeKey(s, QStringLiteral("General"), QStringLiteral("Operator"), name);
}

} // namespace korvane
