#pragma once
#include "analytics/FloorData.h"
#include "analytics/FloorFilter.h"

#include <QString>
#include <vector>

namespace korvane {

// The floor's pages as whole HTML documents: no script, no resource from elsewhere, every text
// from the database escaped. Figures carry data-* attributes and ids so tools can read them.
// Each page carries its range and filter (`view`, or the `context` query) on every link.
QString overviewPage(const Overview &overview, const PageView &view = {});
QString capabilityPage(const CapabilityTable &table, const PageView &view = {});
QString chartPage(const ControlChart &chart, const PageView &view = {});
QString unitListPage(const UnitList &list, const PageView &view = {});
QString unitPage(const UnitHistory &unit, const QString &context = {});
QString standsPage(const std::vector<StandRow> &stands, const QString &today, const QString &context = {});
QString errorPage(const QString &title, const QString &message);

// The link to a capability row's control chart.
QString chartLink(const QString &model, const Capability &row, const DateRange &range,
                  const FloorFilter &filter = {});

} // namespace korvane
