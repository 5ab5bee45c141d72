/*
 * Finds the window's numbered controls by object name and returns typed pointers indexed from 1.
 * fillControlTables must run after the widgets are built and named, since a failed lookup throws.
 * attachGraphSurfaces then works from the images array filled there.
 */
#include "app/window/ControlTables.h"

#include "app/widgets/GraphImageView.h"
#include "core/ControlNames.h"

#include <QLineEdit>
#include <QSlider>
#include <QWidget>
#include <stdexcept>

namespace korvane {

namespace {

// A channel column's controls.
QString (*const channelControlNames[])(int channel) = {names::loadEdit,        names::loadBar,
                                                       names::currentLabel,    names::voltageLabel,
                                                       names::powerLabel,      names::estimatedPowerLabel,
                                                       names::noiseLevelLabel, names::noiseFrequencyLabel,
                                                       names::verdictLabel};

// The class is part of the match: a control with the right name but another type counts as missing
// too. The search covers the whole tree below window.
template <typename W> W *lookUp(QWidget &window, const QString &name) {
    W *widget = window.findChild<W *>(name);
    if (!widget) throw std::runtime_error("Control not found: " + name.toStdString());
    return widget;
}

} // namespace

ControlTables fillControlTables(QWidget &window) {
    ControlTables tables;
    for (int n = 1; n <= ChannelCount; ++n) {
        for (const auto name : channelControlNames)
            lookUp<QWidget>(window, name(n))->setProperty("tag", n);
        tables.loadBars[static_cast<std::size_t>(n)] = lookUp<QSlider>(window, names::loadBar(n));
        tables.loadEdits[static_cast<std::size_t>(n)] = lookUp<QLineEdit>(window, names::loadEdit(n));
    }
    for (int n = 1; n <= GraphImageCount; ++n) {
        auto *image = lookUp<GraphImageView>(window, names::graphImage(n));
        image->setProperty("tag", n);
        tables.images[static_cast<std::size_t>(n)] = image;
    }
    return tables;
}

// Needs tables from fillControlTables: a default-constructed one holds null pointers, which this
// loop would dereference. It passes addresses into graphs.images, not copies.
void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs) {
    for (int n = 1; n <= GraphImageCount; ++n)
        tables.images[static_cast<std::size_t>(n)]->setImage(&graphs.images[static_cast<std::size_t>(n)]);
}

} // namespace korvane
