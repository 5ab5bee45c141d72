#include "autotest/SequenceProgress.h"

#include <algorithm>
#include <numeric>

namespace korvane {

QString sequenceProgressText(const SequenceProgress &p) {
    QString text = QStringLiteral("Step %1 of %2: ").arg(p.step).arg(p.steps);
    text += p.run ? p.run->text : p.stepName;
    text += QStringLiteral("; unit %1 elapsed").arg(durationText(p.elapsedMs));
    if (p.expectedMs) {
        const int64_t left = *p.expectedMs - p.elapsedMs;
        // A unit slower than the last ones has no honest time left to show.
        text += left > 0 ? QStringLiteral(", about %1 left").arg(durationText(left))
                         : QStringLiteral(", longer than the last units");
    }
    return text;
}

int sequencePermille(const SequenceProgress &p) {
    if (p.expectedMs && *p.expectedMs > 0)
        // Never full while a step is still under way.
        return static_cast<int>(std::clamp<int64_t>(p.elapsedMs * 1000 / *p.expectedMs, 0, 999));
    if (p.steps <= 0) return 0;
    return std::clamp((p.step - 1) * 1000 / p.steps, 0, 1000);
}

std::optional<int64_t> expectedDurationMs(const std::vector<int64_t> &lastUnitsMs) {
    if (lastUnitsMs.empty()) return std::nullopt;
    return std::accumulate(lastUnitsMs.begin(), lastUnitsMs.end(), int64_t{0}) /
           static_cast<int64_t>(lastUnitsMs.size());
}

} // namespace korvane
