#pragma once
#include "state/Controls.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace korvane::test {

// Controls without a window: remembers everything set, answers what was set.
class RecordingControls : public Controls {
public:
    struct Timer {
        int interval = 0;
        bool enabled = false;
    };

    void setText(const QString &name, const QString &text) override { texts[name] = text; }
    QString text(const QString &name) const override { return texts.value(name); }
    void setFontColour(const QString &name, ColourValue colour) override { fontColours[name] = colour; }
    void setBackground(const QString &name, ColourValue colour) override { backgrounds[name] = colour; }
    void setEnabled(const QString &name, bool enabled) override { this->enabled[name] = enabled; }
    void setChecked(const QString &name, bool checked) override { this->checked[name] = checked; }
    bool isChecked(const QString &name) const override { return checked.value(name); }
    void setSliderMaximum(const QString &name, int maximum) override { sliderMaximum[name] = maximum; }
    void setSliderPosition(const QString &name, int position) override;
    int sliderPosition(const QString &name) const override { return sliderPositions.value(name); }
    int currentIndex(const QString &name) const override { return indexes.value(name, -1); }
    void setCurrentIndex(const QString &name, int index) override { indexes[name] = index; }
    int currentSheetTag(const QString &pageControl) const override { return sheetTags.value(pageControl); }
    void setTimer(const QString &name, int interval, bool enabled) override {
        timers[name] = {interval, enabled};
    }
    void setStatusText(const QString &text) override { statusText = text; }
    void appendDebugLine(const QString &line) override { debugLines << line; }
    void processEvents() override { ++processEventsCalls; }
    QSize windowSize() const override { return window; }
    void setWindowSize(const QSize &size) override { window = size; }
    QSize controlSize(const QString &name) const override { return controlSizes.value(name); }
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
    QSize window{1091, 709};
    QHash<QString, QSize> controlSizes;
    QHash<int, QSize> placedImages;
    QList<int> changedImages;
    // Called after a slider position really changed, as the widget's change event would be.
    std::function<void(const QString &name, int position)> onSliderChanged;
};

} // namespace korvane::test
