/*
 * Reads the plan files of a folder into a catalog and finds plans in it by scanned code or by
 * name. Loading reads all files first, then compares the plans in pairs and keeps those that share
 * no code; the faults of both steps gather in one list.
 */
#include "plans/PlanCatalog.h"

#include <QDir>
#include <set>

namespace korvane {

// The pointer leads into `plans` and holds only while that vector is unchanged.
const TestPlan *PlanCatalog::planForCode(const QString &code) const {
    for (const TestPlan &plan : plans)
        if (plan.selectedBy(code)) return &plan;
    return nullptr;
}

const TestPlan *PlanCatalog::planNamed(const QString &name) const {
    for (const TestPlan &plan : plans)
        if (plan.name == name) return &plan;
    return nullptr;
}

PlanCatalog loadPlanCatalog(const QString &folder) {
    PlanCatalog catalog;
    std::vector<TestPlan> read;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        PlanReading reading = readPlan(dir.filePath(file));
        catalog.faults += reading.faults;
        if (reading.plan) read.push_back(std::move(*reading.plan));
    }
    // Refused plans are only marked until all pairs are compared: when three share a code, pairs
    // 0-1, 0-2 and 1-2 are each reported.
    std::set<size_t> refused;
    for (size_t i = 0; i < read.size(); ++i)
        for (size_t j = i + 1; j < read.size(); ++j)
            for (const QString &code : read[i].codes)
                if (read[j].selectedBy(code)) {
                    for (const auto &[plan, other] : {std::pair{&read[i], &read[j]}, {&read[j], &read[i]}})
                        catalog.faults.append({plan->path, 0,
                                               QStringLiteral("code %1 also selects %2")
                                                   .arg(code, QDir(folder).relativeFilePath(other->path))});
                    refused.insert(i);
                    refused.insert(j);
                }
    for (size_t i = 0; i < read.size(); ++i)
        if (!refused.contains(i)) catalog.plans.push_back(std::move(read[i]));
    return catalog;
}

} // namespace korvane
