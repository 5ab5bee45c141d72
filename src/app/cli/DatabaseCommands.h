#pragma once
#include <QString>

namespace korvane {

// The results database's commands without a window, on the database settings.ini names. Exit
// code 0 done, 1 not (the message on standard error says why).

// "korvane --init-database": creates or upgrades the tables and grants the floor's roles their rights.
int initDatabaseWithoutWindow(int argc, char **argv);
// "korvane --publish-plan FILE": checks the plan as --check-plan does, then publishes it.
int publishPlanWithoutWindow(const QString &path, int argc, char **argv);

} // namespace korvane
