#pragma once
#include "analytics/FloorData.h"
#include "analytics/Histogram.h"

#include <QString>
#include <vector>

namespace korvane {

// Charts as inline SVG: no script needed to see them, printable, and each with a <title> and
// <desc> a screen reader reads. Every text from the database is escaped.

// First-pass and final yield per day, 0 … 100 %.
QString yieldChart(const std::vector<YieldCounts> &days, const DateRange &range);
// Values in time order as an individuals chart: centre line, moving-range control limits, the
// check's pass limits, and the points of run-rule signals marked; each point links to its unit.
// `context` ("&from=...") goes on each point's link.
QString controlChart(const ControlChart &chart, const QString &context = {});
// The values' distribution with the limits.
QString histogramChart(const ControlChart &chart, const std::vector<HistogramBin> &bins);

} // namespace korvane
