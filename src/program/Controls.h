#pragma once
#ifdef KORVANE_PURE_LAYER
// Pure code that gets here reached the window seam: list the file with the operations instead.
#error "the pure layer must not reach the window seam"
#endif
#include "core/Colour.h"
#include <cstdint>

#include <QSize>
#include <QString>

namespace korvane {

// The main window as the core sees it: every control addressed by its objectName.
// WidgetControls implements it over real widgets; tests use a recording implementation.
class Controls {
public:
    virtual ~Controls() = default;

    // Caption of a label, button or group box, or the text of an edit box.
    virtual void setText(const QString &name, const QString &text) = 0;
    virtual QString text(const QString &name) const = 0;
    virtual void setFontColour(const QString &name, ColourValue colour) = 0;
    virtual void setBackground(const QString &name, ColourValue colour) = 0;
    virtual void setEnabled(const QString &name, bool enabled) = 0;
    virtual void setChecked(const QString &name, bool checked) = 0;
    virtual bool isChecked(const QString &name) const = 0;

    // Sliders. Changing the position raises the slider's change handling, as the widget does.
    virtual void setSliderMaximum(const QString &name, int maximum) = 0;
    virtual void setSliderPosition(const QString &name, int position) = 0;
    virtual int sliderPosition(const QString &name) const = 0;

    // Drop-down lists and page controls: the selected entry or page, -1 for none.
    virtual int currentIndex(const QString &name) const = 0;
    virtual void setCurrentIndex(const QString &name, int index) = 0;
    // Tag of the visible sheet of a graph page control (the image number it shows).
    virtual int currentSheetTag(const QString &pageControl) const = 0;

    // Timers: GVTimer, PSUOnTimer.
    virtual void setTimer(const QString &name, int interval, bool enabled) = 0;

    // First panel of the status bar.
    virtual void setStatusText(const QString &text) = 0;

    // Traffic view of the Debug tab.
    virtual void appendDebugLine(const QString &line) = 0;

    // Lets the window handle everything pending (repaints, timer ticks, clicks).
    virtual void processEvents() = 0;
    // Waits at least ms milliseconds while the window stays responsive: the gap the stand needs
    // between frames, the time a resized window needs to settle. Tests and fuzzing do not sleep.
    virtual void wait(uint32_t ms) = 0;

    // Geometry used to fit the window to a graph.
    virtual QSize windowSize() const = 0;
    virtual void setWindowSize(const QSize &size) = 0;
    virtual QSize controlSize(const QString &name) const = 0;
    // Places graph image n at (0, 0) with the given size and shows its surface again.
    virtual void placeGraphImage(int image, const QSize &size) = 0;
    virtual void graphImageChanged(int image) = 0;
};

} // namespace korvane
