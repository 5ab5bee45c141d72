#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

namespace korvane {

// One key that differs between two revisions of a plan; an added key has no old value, a removed
// one no new value.
struct PlanChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind;
    QString section, key, oldValue, newValue;
    bool operator==(const PlanChange &) const = default;
};

// What changed from `from` to `to`, key by key, in the order the keys appear (those of `from`
// first, then those only `to` holds). Names compare without case as the INI reader does; a key
// given twice counts as the first, as the reader takes it.
std::vector<PlanChange> planDiff(const QByteArray &from, const QByteArray &to);
QString planChangeKindText(PlanChange::Kind kind);

} // namespace korvane
