#pragma once
#include "program/Program.h"
#include "report/ReportPdf.h"
#include "unit/UnitReport.h"

namespace korvane {

// The unit's checks and verdict as they stand now.
UnitReport currentUnitReport(const ProgramState &state);
// The unit's PDF report as it stands now, with the graphs of what its runs measured, named as the
// unit keeps its identity (also once its box was emptied for the next unit).
ReportDocument currentReportDocument(const ProgramState &state);

// "Save Report...": the PDF of this unit; "Export CSV...": the checks and each run's points.
// Without a rated power for a PFC run that has points, the operator is told and nothing is written.
void SaveReportClicked(Program &program);
void ExportCsvClicked(Program &program);

// Default file name for a report of this unit: its serial number, else "unit".
QString reportBaseName(const ProgramState &state);

} // namespace korvane
