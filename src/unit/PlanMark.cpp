/*
 * Words a plan's identity as one line of text, shortening the fingerprint to 12 characters.
 */
#include "unit/PlanMark.h"

namespace korvane {

QString planMarkText(const PlanMark &plan) {
    if (plan.name.isEmpty()) return QStringLiteral("the stand's own settings");
    // One arg() call fills all three markers at once, so a "%2" inside a name stays text.
    return QStringLiteral("%1, revision %2, fingerprint %3")
        .arg(plan.name, plan.revision, plan.fingerprint.left(12));
}

} // namespace korvane
