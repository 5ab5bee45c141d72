#pragma once
#include <QScrollArea>

class QImage;

namespace korvane {

// Shows one graph's drawing surface at 1:1 and reports the pointer in image pixels.
// The surface belongs to the core (the graph state); the view only points at it, so call
// imageChanged() after the core has drawn on it or replaced it.
class GraphImageView : public QScrollArea {
    Q_OBJECT
public:
    explicit GraphImageView(QWidget *parent = nullptr);

    void setImage(const QImage *image);
    const QImage *image() const { return image_; }
    void imageChanged();

signals:
    void mouseMoved(int x, int y);

private:
    class Surface;
    Surface *surface_;
    const QImage *image_ = nullptr;
};

} // namespace korvane
