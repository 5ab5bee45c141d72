/*
 * Supplies the default PSU record and the rule for cutting its texts to length.
 */
#include "settings/PsuProperties.h"

namespace korvane {

std::array<uint16_t, ChannelCount> defaultMaxCurrents() {
    return {20, 25, 10, 25, 25, 25, 30, 30, 30, 30, 30};
}

PsuProperties defaultPsuProperties() {
    PsuProperties p;
    p.MaxCurrent = defaultMaxCurrents();
    return p;
}

QString cutPsuText(const QString &text, int maxLength) {
    QString cut = text.left(maxLength);
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    // Comes after the surrogate check, so blanks uncovered by dropping a half pair go too.
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

} // namespace korvane
