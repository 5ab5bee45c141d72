#include "app/cli/ReplayReport.h"

#include "core/Errors.h"
#include "operations/report/ReportActions.h"
#include "operations/settings/SettingsFile.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace korvane {

bool takeReplaySettings(const QString &ini, Program &program) {
    ProgramState &state = program.state;
    // The settings are read where the program keeps them; a copy under that name is read the same way.
    const QString copy = state.basePath + QStringLiteral("settings.ini");
    if (!QFileInfo(ini).isReadable() || !QFile::copy(ini, copy)) {
        std::fprintf(stderr, "korvane: %s: the settings cannot be read\n", qPrintable(ini));
        return false;
    }
    LoadSettings(state);
    LoadAutoTestSettings(program);
    return true;
}

int writeReplayReport(const CommandLine &line, const ProgramState &state) {
    ReportDocument document = currentReportDocument(state);
    // Replayed as fast as it reads: the runs' times are the replay's, not the stand's.
    document.sequenceMs.reset();
    const UnitReport &report = document.report;
    try {
        if (!line.report.isEmpty()) writeReportPdf(line.report, document);
        if (!line.csv.isEmpty()) writeFilesWhole(csvFiles(line.csv, report, state.unit, state.unit.values()));
    } catch (const Failure &failure) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(failure.text()));
        return ReplayNotSaved;
    }
    std::printf("Verdict: %s\n", qPrintable(report.verdictText()));
    for (const CheckRow &row : report.checks)
        if (row.result == CheckResult::Fail)
            std::printf("FAIL %s %s: %s\n", qPrintable(row.test), qPrintable(row.name),
                        qPrintable(row.measured));
    return ReplayDone;
}

} // namespace korvane
