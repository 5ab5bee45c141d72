#pragma once
#include "core/Channels.h"
#include "graphs/GraphState.h"

#include <array>

class QLineEdit;
class QSlider;
class QWidget;

namespace korvane {

class GraphImageView;

// The controls the window binds by number, looked up by name once at start-up (index 0 unused).
struct ControlTables {
    std::array<QSlider *, ChannelCount + 1> loadBars{};
    std::array<QLineEdit *, ChannelCount + 1> loadEdits{};
    std::array<GraphImageView *, GraphImageCount + 1> images{};
};

// Fills the tables from the window's widget tree and sets "tag" = n on each of a channel's nine
// controls and on every graph image, whatever the layout gave them: shared handlers learn their
// number from it. Throws std::runtime_error naming a missing control.
ControlTables fillControlTables(QWidget &window);

// Points every graph image at its drawing surface in the graph state.
void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs);

} // namespace korvane
