#include "settings/PsuProperties.h"

namespace korvane {

std::array<uint16_t, ChannelCount> defaultMaxCurrents() { return {20, 25, 10, 25, 25, 25, 30, 30, 30, 30, 30}; }

PsuProperties defaultPsuProperties() {
    PsuProperties p;
    p.MaxCurrent = defaultMaxCurrents();
    return p;
}

QString cutPsuText(const QString &text) { return text.left(PsuTextLength); }

}  // namespace korvane
