#include "app/ControlTables.h"

#include "app/GraphImageView.h"

#include <QLabel>
#include <QWidget>
#include <stdexcept>

namespace korvane {

namespace {

// Name patterns of a channel's controls, "%1" standing for the channel number, in table order.
const char *const channelControlNames[ChannelControlCount] = {"PSUC%1Edit", "PSUC%1Bar",  "C%1Sensor",
                                                              "V%1Sensor",  "P%1Sensor",  "EstPower%1",
                                                              "NL%1Sensor", "NF%1Sensor", "CP%1Status"};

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
            row[c] = lookUp<QWidget>(window, QString::fromLatin1(channelControlNames[c]).arg(n));
            row[c]->setProperty("tag", n);
        }
    }
    for (int n = 1; n <= GraphImageCount; ++n) {
        auto *image = lookUp<GraphImageView>(window, QStringLiteral("Image%1").arg(n));
        image->setProperty("tag", n);
        tables.images[static_cast<std::size_t>(n)] = image;
    }
    for (int n = 1; n <= 4; ++n)
        tables.temperatureLabels[static_cast<std::size_t>(n)] =
            lookUp<QLabel>(window, QStringLiteral("T%1Sensor").arg(n));
    return tables;
}

void attachGraphSurfaces(const ControlTables &tables, const GraphState &graphs) {
    for (int n = 1; n <= GraphImageCount; ++n)
        tables.images[static_cast<std::size_t>(n)]->setImage(&graphs.images[static_cast<std::size_t>(n)]);
}

} // namespace korvane
