#include "autotest/RunningTests.h"

#include <chrono>

namespace korvane {

QString testName(TestKind test) {
    switch (test) {
    case TestKind::Khx:
        return QStringLiteral("KHX");
    case TestKind::Pfc:
        return QStringLiteral("PFC");
    case TestKind::Noise:
        return QStringLiteral("Noise");
    case TestKind::Stb:
        return QStringLiteral("+5Vstb");
    }
    return {};
}

RunningTests::RunningTests()
    : clock_([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      }) {
    qRegisterMetaType<korvane::TestEnded>();
    qRegisterMetaType<korvane::TestKind>();
}

} // namespace korvane
