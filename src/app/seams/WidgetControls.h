#pragma once
#include "program/Controls.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTimer>

class QLabel;
class QMainWindow;
class QWidget;

namespace korvane {

class GraphImageView;
class TrafficView;

// Controls over the real main window. Names are resolved once, when constructed, so build
// the window first. A name it does not have, or has as another kind, throws MissingControl.
class WidgetControls : public Controls {
public:
    explicit WidgetControls(QMainWindow &window);

    void setText(const QString &name, const QString &text) override;
    QString text(const QString &name) const override;
    void setFontColour(const QString &name, ColourValue colour) override;
    void setBackground(const QString &name, ColourValue colour) override;
    void setEnabled(const QString &name, bool enabled) override;
    void setChecked(const QString &name, bool checked) override;
    bool isChecked(const QString &name) const override;

    void setSliderMaximum(const QString &name, int maximum) override;
    void setSliderPosition(const QString &name, int position) override;
    int sliderPosition(const QString &name) const override;

    int currentIndex(const QString &name) const override;
    void setCurrentIndex(const QString &name, int index) override;
    int currentSheetTag(const QString &pageControl) const override;

    void setTimer(const QString &name, int interval, bool enabled) override;
    void setStatusText(const QString &text) override;
    void appendDebugLine(const QString &line) override;
    void processEvents() override;
    void wait(uint32_t ms) override;

    QSize windowSize() const override;
    void setWindowSize(const QSize &size) override;
    QSize controlSize(const QString &name) const override;
    void placeGraphImage(int image, const QSize &size) override;
    void graphImageChanged(int image) override;

    // Puts queued traffic lines into the debug view now.
    void flushDebugLines();

private:
    template <typename W = QWidget> W *find(const QString &name) const;
    GraphImageView *image(int n) const;

    QMainWindow &window_;
    QHash<QString, QObject *> controls_;
    QLabel *statusPanel_;
    TrafficView *debugMemo_;
    // Traffic lines arrive in bursts of thousands; they reach the view in batches.
    QStringList pendingLines_;
    QTimer flushTimer_;
    QElapsedTimer sinceEvents_;
};

} // namespace korvane
