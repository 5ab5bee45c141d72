#pragma once
#include "settings/DatabaseSettings.h"

class QWidget;

namespace korvane {

// The settings dialog's "Database" page: where unit records go. There is no password box on
// purpose; the page says where libpq finds one instead.
QWidget *databasePage();
void databaseToControls(QWidget &root, const DatabaseSettings &settings);
DatabaseSettings controlsToDatabase(const QWidget &root);
// "Test connection": opens the database the controls name on a thread of its own (a dead server
// may take seconds) and shows the outcome in DatabaseTestResult.
void testDatabaseFromControls(QWidget &root, const QString &basePath);

} // namespace korvane
