#pragma once
#include "analytics/FloorData.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// The floor's tables as CSV, one file per table, with the stand's CSV rules (RFC 4180, "."
// decimals, cells a spreadsheet would run as formulas kept as text). Shares are fractions.

// One of the overview's tables: "total", "models", "stands", "plans", "days", "shifts", "hours"
// or "pareto"; nothing for another name.
std::optional<QByteArray> overviewCsv(const Overview &overview, const QString &table);
QByteArray capabilityCsv(const CapabilityTable &table);
// The chart's points in time order, each with whether a run rule flags it.
QByteArray chartCsv(const ControlChart &chart);
QByteArray unitListCsv(const std::vector<UnitListRow> &rows, bool failures);
QByteArray standsCsv(const std::vector<StandRow> &stands);
QByteArray plansCsv(const PlanList &plans);

} // namespace korvane
