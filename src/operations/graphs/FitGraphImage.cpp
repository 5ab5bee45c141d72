#include "operations/graphs/FitGraphImage.h"

#include "core/ControlNames.h"

#include <QPainter>
#include <algorithm>

namespace korvane {

QSize FitGraphImage(Program &program, int w, int h, int n) {
    Controls &controls = program.controls;
    const QSize base = program.state.graphs.baseSize;

    int width = w + 100;
    if (width <= base.width()) width = base.width();
    width += controls.controlSize(names::RPanel).width();
    if (width != controls.windowSize().width()) {
        controls.setWindowSize({width, controls.windowSize().height()});
        controls.processEvents();
    }

    const int bottomPanel = controls.controlSize(names::BPanel).height();
    const int height = h + 110 + bottomPanel > base.height() ? h + 260 + bottomPanel : base.height() + 150;
    if (height != controls.windowSize().height()) {
        controls.setWindowSize({controls.windowSize().width(), height});
        controls.processEvents();
    }

    controls.processEvents();
    const QSize placed(controls.controlSize(names::KHX_GPC).width() - 4, height - bottomPanel - 154);
    controls.placeGraphImage(n, placed);
    controls.wait(100);
    controls.processEvents();
    return placed;
}

QImage &GraphSurface(GraphState &graphs, int n, QSize placed, GraphExtent extent) {
    QImage &image = graphs.images[static_cast<size_t>(n)];
    // Room right of the last tick for the arrow, unit captions and legend; below the axis for
    // the two label rows and the "+12V" caption.
    const int wantedWidth = std::clamp(std::max(placed.width(), extent.Right + 140), 1, MaxSurfaceSide);
    const int wantedHeight = std::clamp(std::max(placed.height(), extent.Bottom + 60), 1, MaxSurfaceSide);
    if (!image.isNull() && image.width() >= wantedWidth && image.height() >= wantedHeight) return image;

    // Grow only, keeping the old drawing: a painter that stops early leaves it on show.
    QImage grown(std::max(wantedWidth, image.isNull() ? 0 : image.width()),
                 std::max(wantedHeight, image.isNull() ? 0 : image.height()), QImage::Format_RGB32);
    grown.fill(Qt::white);
    if (!image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, image);
    }
    image = std::move(grown);
    return image;
}

} // namespace korvane
