#pragma once
#include "core/Colour.h"
#include "results/TestResultStore.h"
#include "settings/PsuProperties.h"
#include "settings/Settings.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvane {

// Everything a painter reads, taken at the start of one paint. The scale boxes are kept as
// their texts because each painter converts them at its own point of the drawing.
struct GraphPaint {
    explicit GraphPaint(const TestResultStore &results, PsuProperties properties = {})
        : store(results), psu(std::move(properties)) {}

    const TestResultStore &store;
    PsuProperties psu;
    uint8_t dotShape = 0;
    uint8_t dotWidth = 5;
    uint8_t dotHeight = 5;
    std::array<ColourValue, GraphColourCount> colours{};
    QString lowPowerText;   // ATEdit1, +3.3V and +5V load at full scale
    QString highPowerText;  // ATEdit2, +12V load at full scale
    QString totalPowerText; // ATEdit3, total load at full scale
    QString stbPowerText;   // ATEdit7, +5Vstb load at full scale
    uint16_t rails = 0;     // ATEdit4, already converted by the caller
    // Steps of the run the curves show, spread over the whole load axis; 0 (the window, whose
    // read-outs take x as the step) draws the store's 200 steps one per tick.
    uint16_t steps = 0;

    ColourValue colour(int number) const { return colours[static_cast<size_t>(number - 1)]; }
};

// A text as a painter placed it: top-left corner, font size in points, bold or not.
struct DrawnText {
    QPoint at;
    QString text;
    int size = 8;
    bool bold = false;
};
using DrawnTexts = std::vector<DrawnText>;

} // namespace korvane
