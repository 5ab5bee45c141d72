#pragma once
#include <QSqlDatabase>

namespace korvane::test {

// A results database as the first schema left it, with two units and their checks, written with
// that schema's own statements (never the program's migrations) so an upgrade has real old rows.
// False, with a test failure, when a statement fails.
bool writeSchemaVersion1(QSqlDatabase &db);

} // namespace korvane::test
