#pragma once
#include "support/ProgramFixture.h"

namespace korvane::test {

// A whole program without a window whose port is already open, for tests of what is sent.
struct ProgramHarness : ProgramFixture {
    ProgramHarness() { port.opened = true; }
};

} // namespace korvane::test
