#pragma once
#include <QSqlDatabase>
#include <QString>

namespace korvane {

// The plan that judged each unit lives in three columns of `units` that a database from before
// the plans lacks; it reads as judged by the stand's own settings, and takes no plan's values.
bool hasPlanColumns(QSqlDatabase &db);
// ", plan_name, plan_revision, plan_fingerprint", each after `prefix` ("u."), or nothing without them.
QString planColumnList(bool present, const QString &prefix = {});

} // namespace korvane
