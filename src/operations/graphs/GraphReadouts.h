#pragma once
#include "graphs/GraphFrame.h"
#include "graphs/ReadoutLabels.h"
#include "program/Program.h"
#include "results/TestResultStore.h"

#include <QLatin1StringView>

#include <QStringList>
#include <optional>
#include <vector>

namespace korvane {

// The read-out group of an image: cross-load (1..11, 25), PFC (12), fans (13), noise (14..24),
// +5Vstb (26); none for other numbers.
std::optional<GraphKind> ReadoutKindOfImage(int image);

// Where a graph was drawn, as the read-outs see it.
struct PointLocator {
    bool painted = false;
    GraphExtent extent;
    int left = 60; // x of the vertical axis
    int rows = 60; // vertical tick count
    int DW = 5;
    int DH = 5;
};
PointLocator pointLocatorOf(const GraphState &graphs, int image, int dotWidth, int dotHeight);

// The dot or curve step under (x, y), 1-based as the messages count: row i - 1, column j - 1.
struct GraphPoint {
    int i = 0;
    int j = 0;
};
std::optional<GraphPoint> LocateGraphPoint(const PointLocator &locator, int x, int y);

// Value texts of each label of a group, in the order of ReadoutLabels.
QStringList VoltageReadoutValues(double voltage, double current, double nominal);
QStringList PfcReadoutValues(const PfcPoint &point);
QStringList FanReadoutValues(const FanTempPoint &point);
QStringList NoiseReadoutValues(uint16_t millivolts);

// Mean +12V voltage over the configured rail count and the current of the first rails fitted;
// never reads past the last +12V channel.
struct SummaryPoint {
    double voltage = 0;
    double current = 0;
};
SummaryPoint SummaryReadout(const TestResultStore &store, int row, int column, int rails);

// Messages a read-out may show, each at most once per paint of its image.
enum ReadoutMessage : uint8_t { RailsZeroMessage = 1, PointMessage = 2 };
// Shows the message unless it was shown since the image was last painted.
void ShowReadoutMessage(Program &program, int image, ReadoutMessage message, const QString &text);

// Mouse move over image imageTag at (x, y) in image pixels: fills or blanks the read-out labels.
void GraphMouseMove(Program &program, int imageTag, int x, int y);

} // namespace korvane
