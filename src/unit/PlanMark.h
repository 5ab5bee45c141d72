#pragma once
#include <QString>

namespace korvane {

// The test plan that judged a unit, as its files name it; an empty name for the stand's own
// settings.
struct PlanMark {
    QString name, revision, fingerprint;
    bool operator==(const PlanMark &) const = default;
};

// "PX-500, revision B, fingerprint 3f2a9c0d1b7e"; "the stand's own settings" without a plan.
QString planMarkText(const PlanMark &plan);

} // namespace korvane
