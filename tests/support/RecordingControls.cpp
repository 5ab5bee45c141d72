#include "support/RecordingControls.h"

namespace korvane::test {

void RecordingControls::setSliderPosition(const QString &name, int position) {
    position = std::clamp(position, 0, sliderMaximum.value(name, position));
    if (sliderPositions.contains(name) && sliderPositions.value(name) == position) return;
    sliderPositions[name] = position;
    if (onSliderChanged) onSliderChanged(name, position);
}

} // namespace korvane::test
