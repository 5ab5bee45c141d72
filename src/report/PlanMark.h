#pragma once
#include <QString>

namespace korvane {

// The test plan that judged a unit, as its files name it; an empty name for the stand's own
// settings.
struct PlanMark {
    QString name, revision, fingerprint;
    bool operator==(const PlanMark &) const = default;
};

} // namespace korvane
