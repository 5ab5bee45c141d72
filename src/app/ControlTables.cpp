/*
 * Finds the window's controls by object name once and stores the pointers under their channel,
 * image or sensor number. The widget tree must be complete before fillControlTables runs, since
 * the first missing name ends it with an exception. attachGraphSurfaces then works from the filled
 * tables.
 */
#include "app/ControlTables.h"

#include "app/GraphImageView.h"
#include "state/ControlNames.h"

#include <QLabel>
#include <QWidget>
#include <stdexcept>

namespace korvane {

namespace {

// Names of a channel's controls, in table order.
QString (*const channelControlNames[ChannelControlCount])(int channel) = {
    names::loadEdit,        names::loadBar,
    names::currentLabel,    names::voltageLabel,
    names::powerLabel,      names::estimatedPowerLabel,
    names::noiseLevelLabel, names::noiseFrequencyLabel,
    names::verdictLabel};

// The search goes through all descendants and matches the class as well as the name, so a control
// of another class also counts as not found.
template <typename W> W *lookUp(QWidget &window, const QString &name) {
    W *widget = window.findChild<W *>(name);
    if (!widget) throw std::runtime_error("Control not found: " + name.toStdString());
    return widget;
}

} // namespace

ControlTables fillControlTables(QWidget &window) {
    ControlTables tables;
    for (int n = 1; n <= ChannelCount; ++n) {
        auto &row = tables.channels[static_cast<std::size_t>(n)];
        for (std::size_t c = 0; c < ChannelControlCount; ++c) {
            // The column c is also the ChannelControl value that channel() indexes with, so
            // channelControlNames must keep the order of that enum.
            row[c] = lookUp<QWidget>(window, channelControlNames[c](n));
            row[c]->setProperty("tag", n);
        }
    }
    for (int n = 1; n <= GraphImageCount; ++n) {
        auto *image = lookUp<GraphImageView>(window, names::graphImage(n));
        image->setProperty("tag", n);
        tables.images[static_cast<std::size_t>(n)] = image;
    }
    for (int n = 1; n <= names::TemperatureSensorCount; ++n)
        tables.temperatureLabels[static_cast<std::size_t>(n)] =
            lookUp<QLabel>(window, names::temperatureLabel(n));
    return tables;
}

void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs) {
    // Passes the surface's address, not a copy, so the graph state must stay in place while the
    // views use it.
    for (int n = 1; n <= GraphImageCount; ++n)
        tables.images[static_cast<std::size_t>(n)]->setImage(&graphs.images[static_cast<std::size_t>(n)]);
}

} // namespace korvane
