#pragma once
#include "results/TestResultStore.h"
#include "settings/PsuProperties.h"
#include "settings/Settings.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace korvane {

struct ReportGraph {
    QString title;
    QImage image;
};

// Everything one unit report shows.
struct ReportDocument {
    PsuProperties psu;
    QString operatorName;
    QString standText; // the stand's greeting
    QDateTime when;
    UnitReport report;
    std::vector<ReportGraph> graphs;
};

// The graphs of every test that has points in this unit, drawn by the screen's painters with the
// scales the run was started with.
std::vector<ReportGraph> reportGraphs(const TestResultStore &store, const UnitRuns &runs,
                                      const Settings &settings, const PsuProperties &psu);

// Lays the report out on A4 pages: title block, verdict, checks table, then the graphs.
void paintReport(QPagedPaintDevice &device, const ReportDocument &document);

// The report as a PDF file, written beside the target and put in place only when whole.
// Throws Failure with the system's text when it cannot be written.
void writeReportPdf(const QString &path, const ReportDocument &document);

} // namespace korvane
