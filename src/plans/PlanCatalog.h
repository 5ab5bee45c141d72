#pragma once
#include "plans/TestPlan.h"

#include <QList>
#include <QString>
#include <vector>

namespace korvane {

// The plans of one folder, and the files refused.
struct PlanCatalog {
    std::vector<TestPlan> plans; // by file name
    QList<PlanFault> faults;

    // The plan a scanned text selects, or none.
    const TestPlan *planForCode(const QString &code) const;
    const TestPlan *planNamed(const QString &name) const;
};

// Every *.ini of the folder (none when it is missing). Two plans that share a code are both
// refused: a scan of it could not say which model is on the bench.
PlanCatalog loadPlanCatalog(const QString &folder);

} // namespace korvane
