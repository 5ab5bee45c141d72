#include "autotest/RunningTests.h"

#include <chrono>

namespace korvane {

RunningTests::RunningTests()
    : clock_([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      }) {
    qRegisterMetaType<korvane::TestEnded>();
    qRegisterMetaType<korvane::TestKind>();
}

} // namespace korvane
