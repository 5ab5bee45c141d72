#pragma once
#include "core/TestKind.h"

#include <QString>

namespace korvane {

// The name on the test's buttons: "KHX", "PFC", "Noise", "+5Vstb".
QString testName(TestKind test);

} // namespace korvane
