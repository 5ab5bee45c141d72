#pragma once
#include "program/Controls.h"
#include "unit/TestParameters.h"

namespace korvane::test {

// The boxes most fixtures start from: a two-rail grid of 300 / 1200 / 1500 W, 200 steps and
// +5Vstb at 50 W.
inline constexpr TestParameters TypicalParameters{.lowPower = 300,
                                                  .highPower = 1200,
                                                  .totalPower = 1500,
                                                  .rails = 2,
                                                  .psuType = 0,
                                                  .steps = 200,
                                                  .stbPower = 50};

// Each parameter typed into the auto-test box that holds it.
void typeParameters(Controls &controls, const TestParameters &parameters);

} // namespace korvane::test
