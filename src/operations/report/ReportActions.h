#pragma once
#include "program/Program.h"
#include "report/ReportPdf.h"
#include "unit/UnitReport.h"

namespace korvane {

// The unit's checks and verdict as they stand now.
UnitReport currentUnitReport(const ProgramState &state);
// The unit's PDF report as it stands now, with the graphs of what its runs measured.
ReportDocument currentReportDocument(const ProgramState &state);

// "Save Report...": the PDF of this unit; "Export CSV...": the checks and each run's points.
// Without a rated power for a PFC run that has points, the operator is told and nothing is written.
void SaveReportClicked(Program &program);
void ExportCsvClicked(Program &program);

// The Report page's boxes: the serial number is the PSU record's (cut as the PSU Info box cuts it)
// and the operator is kept in [General] Operator; both are written to settings.ini at once.
void ReportSerialNumberEdited(Program &program, const QString &text);
void ReportOperatorEdited(Program &program, const QString &text);

// "New Unit": results, runs and graphs cleared and the serial number emptied, for the next unit.
void NewUnitClicked(Program &program);

// Default file name for a report of this unit: its serial number, else "unit".
QString reportBaseName(const ProgramState &state);

} // namespace korvane
