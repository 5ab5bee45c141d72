/*
 * Stores what callers set in hash tables keyed by control name and answers reads from them, while
 * calls that only affect a visible window do nothing. A name not set before reads as empty text,
 * unchecked or 0.
 */
#pragma once
#include "program/Controls.h"

#include <QHash>

namespace korvane {

// Controls without a window, for work done from the command line: texts, check marks and
// selections are kept so the code that reads them back finds what it wrote; the rest is dropped.
class MemoryControls : public Controls {
public:
    void setText(const QString &name, const QString &text) override { texts_[name] = text; }
    QString text(const QString &name) const override { return texts_.value(name); }
    void setFontColour(const QString &, ColourValue) override {}
    void setBackground(const QString &, ColourValue) override {}
    void setEnabled(const QString &, bool) override {}
    void setChecked(const QString &name, bool checked) override { checked_[name] = checked; }
    bool isChecked(const QString &name) const override { return checked_.value(name); }
    void setSliderMaximum(const QString &, int) override {}
    // Only stores the number: no change handling runs, and since the maximum is dropped the
    // position is not limited by it.
    void setSliderPosition(const QString &name, int position) override { numbers_[name] = position; }
    int sliderPosition(const QString &name) const override { return numbers_.value(name); }
    // An unset list or page control reports 0, its first entry, rather than the -1 that stands for
    // no selection.
    int currentIndex(const QString &name) const override { return numbers_.value(name); }
    void setCurrentIndex(const QString &name, int index) override { numbers_[name] = index; }
    int currentSheetTag(const QString &) const override { return 0; }
    void setTimer(const QString &, int, bool) override {}
    void setStatusText(const QString &) override {}
    void appendDebugLine(const QString &) override {}
    void processEvents() override {}
    // Returns at once, so code that waits between steps runs through without a pause.
    void wait(uint32_t) override {}
    QSize windowSize() const override { return {}; }
    void setWindowSize(const QSize &) override {}
    QSize controlSize(const QString &) const override { return {}; }
    void placeGraphImage(int, const QSize &) override {}
    void graphImageChanged(int) override {}

private:
    QHash<QString, QString> texts_;
    QHash<QString, bool> checked_;
    // Shared by slider positions and selected indexes, so one name used for both would hold a
    // single value.
    QHash<QString, int> numbers_;
};

} // namespace korvane
