#pragma once
#include "analytics/FloorData.h"

#include <QString>
#include <vector>

namespace korvane {

// The floor's pages as whole HTML documents: no script, no resource from elsewhere, every text
// from the database escaped. Figures carry data-* attributes and ids so tools can read them.
QString overviewPage(const Overview &overview);
QString capabilityPage(const CapabilityTable &table);
QString chartPage(const ControlChart &chart);
QString unitPage(const UnitHistory &unit);
QString standsPage(const std::vector<StandRow> &stands, const QString &today);
QString errorPage(const QString &title, const QString &message);

// The link to a capability row's control chart.
QString chartLink(const QString &model, const Capability &row, const DateRange &range);

} // namespace korvane
