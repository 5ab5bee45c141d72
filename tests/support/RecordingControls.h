#pragma once
#include "program/Controls.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace korvane::test {

// Controls without a window: remembers everything set, answers what was set. Accepts only the
// names the window has.
class RecordingControls : public Controls {
public:
    struct Timer {
        int interval = 0;
        bool enabled = false;
    };

    void setText(const QString &name, const QString &text) override { texts[known(name)] = text; }
    QString text(const QString &name) const override { return texts.value(known(name)); }
    void setFontColour(const QString &name, ColourValue colour) override {
        fontColours[known(name)] = colour;
    }
    void setBackground(const QString &name, ColourValue colour) override {
        backgrounds[known(name)] = colour;
    }
    void setEnabled(const QString &name, bool enabled) override { this->enabled[known(name)] = enabled; }
    void setChecked(const QString &name, bool checked) override { this->checked[known(name)] = checked; }
    bool isChecked(const QString &name) const override { return checked.value(known(name)); }
    void setSliderMaximum(const QString &name, int maximum) override { sliderMaximum[known(name)] = maximum; }
    void setSliderPosition(const QString &name, int position) override;
    int sliderPosition(const QString &name) const override { return sliderPositions.value(known(name)); }
    int currentIndex(const QString &name) const override { return indexes.value(known(name), -1); }
    void setCurrentIndex(const QString &name, int index) override { indexes[known(name)] = index; }
    int currentSheetTag(const QString &pageControl) const override {
        return sheetTags.value(known(pageControl));
    }
    void setTimer(const QString &name, int interval, bool enabled) override {
        timers[known(name)] = {interval, enabled};
    }
    void setStatusText(const QString &text) override { statusText = text; }
    void appendDebugLine(const QString &line) override { debugLines << line; }
    void processEvents() override { ++processEventsCalls; }
    void wait(uint32_t ms) override { waits << ms; }
    QSize windowSize() const override { return window; }
    void setWindowSize(const QSize &size) override { window = size; }
    QSize controlSize(const QString &name) const override { return controlSizes.value(known(name)); }
    void placeGraphImage(int image, const QSize &size) override { placedImages[image] = size; }
    void graphImageChanged(int image) override { changedImages << image; }

    QHash<QString, QString> texts;
    QHash<QString, ColourValue> fontColours, backgrounds;
    QHash<QString, bool> enabled, checked;
    QHash<QString, int> sliderMaximum, sliderPositions, indexes, sheetTags;
    QHash<QString, Timer> timers;
    QString statusText;
    QStringList debugLines;
    int processEventsCalls = 0;
    QList<uint32_t> waits; // asked-for waits, in ms: none of them is slept
    QSize window{1091, 709};
    QHash<QString, QSize> controlSizes;
    QHash<int, QSize> placedImages;
    QList<int> changedImages;
    // Called after a slider position really changed, as the widget's change event would be.
    std::function<void(const QString &name, int position)> onSliderChanged;

private:
    // A name the window does not have fails the running test: on the window it would be lost.
    static const QString &known(const QString &name);
};

} // namespace korvane::test
