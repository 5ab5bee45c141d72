/*
 * Connects numbered channels and graphs to the widgets that show them. fillControlTables resolves
 * the names into pointer tables and tags the widgets; attachGraphSurfaces then uses the image
 * table, so it has to run second.
 */
#include "app/window/ControlTables.h"

#include "app/widgets/FindControl.h"
#include "app/widgets/GraphImageView.h"
#include "core/ControlNames.h"

#include <QLineEdit>
#include <QSlider>
#include <QWidget>

namespace korvane {

namespace {

// A channel column's controls.
QString (*const channelControlNames[])(int channel) = {names::loadEdit,        names::loadBar,
                                                       names::currentLabel,    names::voltageLabel,
                                                       names::powerLabel,      names::estimatedPowerLabel,
                                                       names::noiseLevelLabel, names::noiseFrequencyLabel,
                                                       names::verdictLabel};

} // namespace

ControlTables fillControlTables(QWidget &window) {
    ControlTables tables;
    // Numbers start at 1 and are used as indices unchanged: channel 1 is stored at [1], and [0]
    // stays null.
    for (int n = 1; n <= ChannelCount; ++n) {
        for (const auto name : channelControlNames)
            child<QWidget>(window, name(n))->setProperty("tag", n);
        tables.loadBars[static_cast<std::size_t>(n)] = child<QSlider>(window, names::loadBar(n));
        tables.loadEdits[static_cast<std::size_t>(n)] = child<QLineEdit>(window, names::loadEdit(n));
    }
    for (int n = 1; n <= GraphImageCount; ++n) {
        auto *image = child<GraphImageView>(window, names::graphImage(n));
        image->setProperty("tag", n);
        tables.images[static_cast<std::size_t>(n)] = image;
    }
    return tables;
}

// The table entries are used without a null check, so the tables must come from fillControlTables.
// The views keep the addresses of the images, so graphs must stay in place while they are shown.
void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs) {
    for (int n = 1; n <= GraphImageCount; ++n)
        tables.images[static_cast<std::size_t>(n)]->setImage(&graphs.images[static_cast<std::size_t>(n)]);
}

} // namespace korvane
