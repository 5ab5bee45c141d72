#pragma once
#include "settings/DatabaseSettings.h"

class QWidget;

namespace korvane {

// The settings dialog's "Database" page: where unit records go. There is no password box on
// purpose; the page says where libpq finds one instead.
// Its edits are laid out from the settings description, and the dialog shows and takes them with
// the other described fields; the driver and sslmode lists are bound here.
QWidget *databasePage();
void databaseListsToControls(QWidget &root, const DatabaseSettings &settings);
void controlsToDatabaseLists(const QWidget &root, DatabaseSettings &settings);
// "Test connection": opens the database of these settings (taken from the controls) on a thread
// of its own (a dead server may take seconds) and shows the outcome in DatabaseTestResult.
void testDatabaseFromControls(QWidget &root, const DatabaseSettings &settings, const QString &basePath);

} // namespace korvane
