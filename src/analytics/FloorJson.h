#pragma once
#include "analytics/FloorData.h"
#include "analytics/FloorFilter.h"

#include <QJsonObject>
#include <vector>

namespace korvane {

// The API's answers: the same figures as the pages, shares as fractions (null where there is
// nothing to divide), limits and Cpk null where absent.
QJsonObject overviewJson(const Overview &overview);
QJsonObject capabilityJson(const CapabilityTable &table);
QJsonObject chartJson(const ControlChart &chart);
QJsonObject unitJson(const UnitHistory &unit);
QJsonObject standsJson(const std::vector<StandRow> &stands);
QJsonObject unitListJson(const UnitList &list);
// "published" is false for a database from before the plans.
QJsonObject plansJson(const PlanList &plans);
QJsonObject planDiffJson(const PlanComparison &comparison);
// The filters a page was asked with: model, stand, operator, null when not set.
QJsonObject filterJson(const FloorFilter &filter);

} // namespace korvane
