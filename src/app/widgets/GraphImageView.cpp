/*
 * Shows an image it does not own inside a scroll area, by keeping an inner surface at the image's
 * size and painting from the pointer at each paint event.
 */
#include "app/widgets/GraphImageView.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace korvane {

class GraphImageView::Surface : public QWidget {
public:
    // Without tracking, moves would arrive only while a button is held.
    explicit Surface(GraphImageView *view) : view_(view) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent *event) override {
        const QImage *image = view_->image();
        if (!image || image->isNull()) return;
        QPainter painter(this);
        // Equal source and target rectangles copy just the exposed part, unscaled.
        painter.drawImage(event->rect(), *image, event->rect());
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        const QPoint at = event->position().toPoint();
        emit view_->mouseMoved(at.x(), at.y());
    }

private:
    GraphImageView *view_;
};

GraphImageView::GraphImageView(QWidget *parent) : QScrollArea(parent), surface_(new Surface(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(surface_);
    surface_->resize(0, 0);
}

void GraphImageView::setImage(const QImage *image) {
    image_ = image;
    imageChanged();
}

void GraphImageView::imageChanged() {
    surface_->resize(image_ && !image_->isNull() ? image_->size() : QSize(0, 0));
    surface_->update();
}

} // namespace korvane
