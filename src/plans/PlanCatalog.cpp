#include "plans/PlanCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <set>

namespace korvane {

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

namespace {

void readFolder(const QString &folder, PlanCatalog &catalog, std::vector<TestPlan> &read) {
    const size_t own = read.size();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        PlanReading reading = readPlan(dir.filePath(file));
        catalog.faults += reading.faults;
        if (!reading.plan) continue;
        const bool shadowed = std::any_of(read.begin(), read.begin() + std::ptrdiff_t(own),
                                          [&](const TestPlan &p) { return p.name == reading.plan->name; });
        if (!shadowed) read.push_back(std::move(*reading.plan));
    }
}

} // namespace

PlanCatalog loadPlanCatalog(const QString &folder, const QString &published) {
    PlanCatalog catalog;
    std::vector<TestPlan> read;
    readFolder(folder, catalog, read);
    if (!published.isEmpty()) readFolder(published, catalog, read);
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

PlanReading readPlanInItsFolder(const QString &path) {
    PlanReading reading = readPlan(path);
    if (!reading.plan) return reading;
    const PlanCatalog catalog = loadPlanCatalog(QFileInfo(path).absolutePath());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const PlanFault &fault : catalog.faults)
        if (QFileInfo(fault.path).absoluteFilePath() == absolute)
            reading.faults.append({path, fault.line, fault.reason});
    if (!reading.faults.isEmpty()) reading.plan.reset();
    return reading;
}

} // namespace korvane
