#pragma once
#include "core/Channels.h"
#include "graphs/GraphState.h"

#include <array>
#include <cstddef>

class QLabel;
class QWidget;

namespace korvane {

class GraphImageView;

// The nine controls of a channel column, in the order of the channel table.
enum class ChannelControl : std::size_t {
    LoadEdit,        // PSUC<n>Edit
    LoadBar,         // PSUC<n>Bar
    CurrentLabel,    // C<n>Sensor
    VoltageLabel,    // V<n>Sensor
    PowerLabel,      // P<n>Sensor
    EstPowerLabel,   // EstPower<n>
    NoiseLevelLabel, // NL<n>Sensor
    NoiseFreqLabel,  // NF<n>Sensor
    VerdictLabel,    // CP<n>Status
};
constexpr std::size_t ChannelControlCount = 9;

// Controls looked up by name once at start-up and indexed by channel, image or sensor number
// (index 0 unused). Shared handlers learn their number from the control's "tag" property.
struct ControlTables {
    std::array<std::array<QWidget *, ChannelControlCount>, ChannelCount + 1> channels{};
    std::array<GraphImageView *, GraphImageCount + 1> images{};
    std::array<QLabel *, 5> temperatureLabels{};

    QWidget *channel(int n, ChannelControl control) const {
        return channels[static_cast<std::size_t>(n)][static_cast<std::size_t>(control)];
    }
};

// Fills the tables from the window's widget tree and sets "tag" = n on every channel control
// and graph image, whatever the layout gave them. Throws std::runtime_error naming a missing control.
ControlTables fillControlTables(QWidget &window);

// Points every graph image at its drawing surface in the graph state.
void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs);

} // namespace korvane
