#pragma once
#include "app/widgets/TrafficModel.h"

#include <QAbstractScrollArea>

class QAbstractButton;
class QLineEdit;

namespace korvane {

// The Debug page's traffic view over its model. Only the visible rows are read and painted:
// rows are one line high, so the scroll bars are counted in rows and in pixels and nothing is
// laid out per row; a million rows cost what a screenful does. At the end while "Follow" is on.
class TrafficView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TrafficView(QWidget *parent = nullptr);
    TrafficModel &lines() { return model_; }
    const TrafficModel &lines() const { return model_; }

    // Binds the page's filter box and check boxes to the view.
    void bindControls(QLineEdit *filter, QAbstractButton *follow, QAbstractButton *pause,
                      QAbstractButton *times);
    bool following() const { return follow_; }
    int firstVisibleRow() const;
    int visibleRows() const;
    int contentWidth() const; // of the longest shown line, in pixels

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateScrollBars();
    void rowsChanged();
    int rowHeight() const;

    TrafficModel model_;
    bool follow_ = true;
    bool updatePending_ = false;
    // Measuring the widest line shapes all its text, and it may sit in a packed block.
    mutable int contentWidth_ = -1;
};

} // namespace korvane
