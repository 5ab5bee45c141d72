#pragma once

namespace korvane {

// "korvane --init-database": creates or upgrades the results database of settings.ini with the
// settings' connection and grants the floor's roles their rights, without a window. Exit code 0
// done, 1 not (the message on standard error says why).
int initDatabaseWithoutWindow(int argc, char **argv);

} // namespace korvane
