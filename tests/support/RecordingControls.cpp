/*
 * Checks control names against the main window's list and mimics a slider's clamping and change
 * event. An unknown name adds a test failure but is still returned, so the calling setter or
 * getter carries on.
 */
#include "support/RecordingControls.h"

#include "core/ControlNames.h"

#include <QSet>
#include <gtest/gtest.h>

namespace korvane::test {

const QString &RecordingControls::known(const QString &name) {
    static const QSet<QString> all(names::allControlNames().cbegin(), names::allControlNames().cend());
    if (!all.contains(name)) ADD_FAILURE() << "No control " << name.toStdString() << " in the main window";
    return name;
}

void RecordingControls::setSliderPosition(const QString &name, int position) {
    known(name);
    position = std::clamp(position, 0, sliderMaximum.value(name, position));
    // The contains check lets a first position of 0 through, although value() would also give 0
    // for a slider never set.
    if (sliderPositions.contains(name) && sliderPositions.value(name) == position) return;
    sliderPositions[name] = position;
    if (onSliderChanged) onSliderChanged(name, position);
}

} // namespace korvane::test
