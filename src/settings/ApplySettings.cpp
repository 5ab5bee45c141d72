/*
 * Defines ApplySettings with an empty body, so calling it changes nothing.
 */
#include "settings/ApplySettings.h"

namespace korvane {

void ApplySettings(Program &) {}

}  // namespace korvane
