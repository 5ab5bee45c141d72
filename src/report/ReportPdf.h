#pragma once
#include "graphs/GraphPaint.h"
#include "results/TestResultStore.h"
#include "settings/PsuProperties.h"
#include "settings/Settings.h"
#include "unit/PlanMark.h"
#include "unit/UnitReport.h"
#include "unit/UnitRuns.h"

#include <QByteArray>
#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace korvane {

// One graph of the report, kept as what to paint rather than as pixels, so a page gets it at
// the page's own resolution.
struct ReportGraph {
    QString title;
    int image = 0; // which graph, numbered as the window's images (1..26)
    std::shared_ptr<const TestResultStore> values;
    GraphPaint paint; // reads *values
};

// Everything one unit report shows.
struct ReportDocument {
    PsuProperties psu;
    QString operatorName;
    QString standText; // the stand's greeting
    QDateTime when;
    UnitReport report;
    std::vector<ReportGraph> graphs;
    QString programVersion = QStringLiteral(KORVANE_VERSION_TEXT);
    std::optional<int64_t> sequenceMs = std::nullopt; // first run's start to last run's end, when known
    PlanMark plan = {};
    std::optional<QDateTime> testedAt = std::nullopt; // the first run's start, when known
    QString rejudged = QString(); // for a report judged again later: from what, with which settings, when
};

// The graphs of every test that has points in this unit, drawn by the screen's painters with the
// scales the run was started with; they keep a copy of the store.
std::vector<ReportGraph> reportGraphs(const TestResultStore &store, const UnitRuns &runs,
                                      const Settings &settings, const PsuProperties &psu);
// The graph's surface in its own pixels, legend and captions included.
QSize reportGraphSize(const ReportGraph &graph);
// The graph scaled into `target` (aspect kept by the caller), in vectors where the painters draw
// lines and texts.
void paintReportGraph(QPainter &painter, const QRectF &target, const ReportGraph &graph);

// From the first run's start to the last run's end; none while a run is going, without runs, or
// when the runs were read from a data file, which keeps no times.
std::optional<int64_t> sequenceDuration(const UnitRuns &runs);
// "from the traffic log LOG with the settings INI, on 2026-12-15 10:30"; without INI, "with the
// default settings". File names only: a report travels without the folders.
QString rejudgedText(const QString &log, const QString &settings, const QDateTime &when);

// When the unit's first run started (ms since the epoch); none without runs or for runs read from
// a data file.
std::optional<int64_t> firstRunStart(const UnitRuns &runs);
// "1 h 02 min 05 s", "4 min 12 s", "35 s"; "—" when not known.
QString durationText(std::optional<int64_t> ms);

// Lays the report out on A4 pages: header with the verdict, failed checks, the other checks, then
// the graphs from page 2 on.
void paintReport(QPagedPaintDevice &device, const ReportDocument &document);

// The report as the bytes of a PDF file.
QByteArray reportPdf(const ReportDocument &document);

// The report as a PDF file, written beside the target and put in place only when whole.
// Throws Failure with the system's text when it cannot be written.
void writeReportPdf(const QString &path, const ReportDocument &document);

} // namespace korvane
