#pragma once
#include "analytics/FloorData.h"

#include <QString>

namespace korvane {

// The published plans and what changed between two revisions of one, as whole HTML documents
// like the floor's other pages; `context` is the range and filter the list's menu links carry.
QString plansPage(const PlanList &plans, const QString &context = {});
QString planDiffPage(const PlanComparison &comparison);

// Fingerprints are shown by their first characters, enough to tell two revisions apart by eye.
QString shortFingerprint(const QString &fingerprint);

} // namespace korvane
