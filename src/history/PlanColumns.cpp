/*
 * Detects the plan columns of units and spells them, leading comma included, for appending to a
 * longer column list.
 */
#include "history/PlanColumns.h"

#include <QSqlRecord>

namespace korvane {

bool hasPlanColumns(QSqlDatabase &db) {
    return db.record(QStringLiteral("units")).contains(QStringLiteral("plan_name"));
}

QString planColumnList(bool present, const QString &prefix) {
    if (!present) return {};
    return QStringLiteral(", %1plan_name, %1plan_revision, %1plan_fingerprint").arg(prefix);
}

} // namespace korvane
