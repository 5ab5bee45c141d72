/*
 * Shows the measured values under the mouse pointer in a graph's labels. GraphMouseMove() finds
 * the image's kind, has LocateGraphPoint() turn the pointer position into a row and column, reads
 * that point from the result store and writes the formatted texts. Positions count only once the
 * image has been painted, and they are checked against the extent the painting left behind in
 * GraphState. Off the graph the labels fall back to their bare captions.
 */
#include "graphs/GraphReadouts.h"

#include "core/Channels.h"
#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "graphs/GridGraphs.h"
#include "state/ControlNames.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr int SummaryImage = 25;
constexpr double StbNominal = 5.0;

QString fixed(double value, int decimals) {
    return FormatFixed(value, 15, decimals);
}

// Puts values in the labels from index first on, each behind its caption; labels must hold at
// least first + values.size() entries.
void showValues(Controls &controls, const std::vector<ReadoutLabel> &labels, const QStringList &values,
                int first = 0) {
    for (int k = 0; k < values.size(); ++k) {
        const ReadoutLabel &label = labels[static_cast<size_t>(first + k)];
        controls.setText(label.name, QString::fromUtf8(label.caption) + values[k]);
    }
}

void blank(Controls &controls, const std::vector<ReadoutLabel> &labels) {
    for (const ReadoutLabel &label : labels)
        controls.setText(label.name, QString::fromUtf8(label.caption));
}

// Deviation in percent: 5.1 V against 5 V gives 2.000.
QString deltaText(double voltage, double nominal) {
    return fixed((voltage - nominal) / nominal * 100, 3);
}

// Voltage and current of the cross-load point (or the +5Vstb step) under the pointer.
struct VoltagePoint {
    double voltage = 0;
    double current = 0;
    double nominal = 0;
};

} // namespace

std::optional<GraphKind> ReadoutKindOfImage(int image) {
    if ((image >= 1 && image <= ChannelCount) || image == SummaryImage) return GraphKind::Khx;
    if (image == 12) return GraphKind::Pfc;
    if (image == 13) return GraphKind::Fan;
    if (image >= 14 && image <= 24) return GraphKind::Noise;
    if (image == 26) return GraphKind::Stb;
    return std::nullopt;
}

PointLocator pointLocatorOf(const GraphState &graphs, int image, int dotWidth, int dotHeight) {
    PointLocator locator;
    const auto kind = ReadoutKindOfImage(image);
    if (!kind) return locator;
    const GraphFrame frame = graphFrame(*kind, dotWidth, dotHeight);
    // Indexed by the kind's enum value, so the order here has to follow GraphKind.
    const GraphExtent extents[] = {graphs.KhxExtent, graphs.NoiseExtent, graphs.PfcExtent, graphs.FanExtent,
                                   graphs.StbExtent};
    locator.painted = graphs.isPainted(image);
    locator.extent = extents[static_cast<int>(*kind)];
    locator.left = frame.X0;
    locator.rows = frame.NY;
    locator.DW = dotWidth;
    locator.DH = dotHeight;
    return locator;
}

std::optional<GraphPoint> LocateGraphPoint(const PointLocator &l, int x, int y) {
    const int B = l.extent.Bottom;
    if (!l.painted || x < l.left || y < 80 || y > B || x > l.extent.Right) return std::nullopt;
    // A zero dot size has no points to point at.
    if (l.DW <= 0 || l.DH <= 0) return std::nullopt;
    // Rounding up makes a dot's own pixels map to it: with Bottom 380 and a height of 5, y = 379
    // down to 375 give i = 1, and y = 374 gives 2. The axis itself gives 0 and is refused below.
    const auto i = static_cast<uint16_t>(ceilToInt(static_cast<double>(B - y) / l.DH));
    const auto j = static_cast<uint16_t>(ceilToInt(static_cast<double>(x - l.left) / l.DW));
    // The extent dates from the last paint while the dot size is the one passed in, so an index
    // can run past the grid even inside the extent.
    if (i == 0 || i > l.rows || j == 0 || j > GridColumns) return std::nullopt;
    return GraphPoint{i, j};
}

QStringList VoltageReadoutValues(double voltage, double current, double nominal) {
    return {fixed(voltage, 3), fixed(current, 3), deltaText(voltage, nominal)};
}

QStringList PfcReadoutValues(const PfcPoint &point) {
    // The factor is stored in hundredths: 98 shows as 0.98.
    return {fixed(point.PowerFactor / 100.0, 2), QString::number(point.Efficiency)};
}

QStringList FanReadoutValues(const FanTempPoint &point) {
    return {QString::number(point.Fan1Rpm), QString::number(point.Fan2Rpm), fixed(point.Temperature, 2)};
}

QStringList NoiseReadoutValues(uint16_t millivolts) {
    return {QString::number(millivolts)};
}

// The current adds the first rails 12 V channels, stopping at the last channel, while the voltage
// comes from the same mean that colours the summary map. rails must not be 0, as the mean divides
// by it.
SummaryPoint SummaryReadout(const TestResultStore &store, int row, int column, int rails) {
    SummaryPoint point;
    point.voltage = meanTwelveVoltVoltage(store, row, column, rails);
    const int last = std::min(FirstHighVoltageChannel - 1 + rails, ChannelCount);
    for (int ch = FirstHighVoltageChannel; ch <= last; ++ch)
        point.current += store.khx(ch, row, column).Current;
    return point;
}

void ShowReadoutMessage(Program &program, int image, ReadoutMessage message, const QString &text) {
    if (image < 1 || image > GraphImageCount) return;
    uint8_t &shown = program.state.graphs.readoutMessages[static_cast<size_t>(image)];
    if (shown & message) return;
    // Set before the box opens, so a call arriving while it is open finds the message already
    // marked.
    shown |= message;
    program.prompts.information(text);
}

void GraphMouseMove(Program &program, int imageTag, int x, int y) {
    const auto kind = ReadoutKindOfImage(imageTag);
    if (!kind) return;
    Controls &controls = program.controls;
    const Settings &s = program.state.settings;
    const std::vector<ReadoutLabel> &labels = ReadoutLabels(*kind);
    const auto point =
        LocateGraphPoint(pointLocatorOf(program.state.graphs, imageTag, s.DotWidth, s.DotHeight), x, y);
    if (!point) {
        blank(controls, labels);
        return;
    }
    const TestResultStore &store = program.state.store;
    const int row = point->i - 1;
    const auto k = static_cast<size_t>(point->j - 1);
    const int column = point->j - 1;

    // The cross-load and +5Vstb groups show their delta even after a value failed to show;
    // a voltage never read counts as 0 V then.
    VoltagePoint shown;
    // The summary image is no channel of its own and borrows the last channel's nominal.
    shown.nominal = *kind == GraphKind::Stb    ? StbNominal
                    : isValidChannel(imageTag) ? nominalVoltage(imageTag)
                                               : nominalVoltage(ChannelCount);
    try {
        switch (*kind) {
        case GraphKind::Khx:
            if (imageTag == SummaryImage) {
                const auto rails = static_cast<uint16_t>(toInt32(controls.text(names::testEdit(4))));
                if (rails == 0) {
                    // This way out skips the delta as well, so the labels keep what they showed
                    // before.
                    ShowReadoutMessage(program, imageTag, RailsZeroMessage, QStringLiteral("12V Rails = 0"));
                    return;
                }
                const SummaryPoint sum = SummaryReadout(store, row, column, rails);
                shown.voltage = sum.voltage;
                shown.current = sum.current;
            } else {
                shown.voltage = store.khx(imageTag, row, column).Voltage;
                shown.current = store.khx(imageTag, row, column).Current;
            }
            break;
        case GraphKind::Stb:
            shown.voltage = store.StbResults[k].Voltage;
            shown.current = store.StbResults[k].Current;
            break;
        case GraphKind::Pfc:
            showValues(controls, labels, PfcReadoutValues(store.PfcResults[k]));
            return;
        case GraphKind::Fan:
            showValues(controls, labels, FanReadoutValues(store.FanTempResults[k]));
            return;
        case GraphKind::Noise:
            // Noise images 14 to 24 stand for channels 1 to 11.
            showValues(controls, labels, NoiseReadoutValues(store.noise(imageTag - 13, row, column)));
            return;
        }
        showValues(controls, labels,
                   VoltageReadoutValues(shown.voltage, shown.current, shown.nominal).mid(0, 2));
    } catch (const Failure &) {
        // If the rails text fails to convert, the voltage is still 0 here and the delta below
        // reads -100.000.
        ShowReadoutMessage(program, imageTag, PointMessage,
                           QStringLiteral("i:=%1 j=%2").arg(point->i).arg(point->j));
    }
    // Only the voltage kinds get here; index 2 is the label after voltage and current.
    showValues(controls, labels, {deltaText(shown.voltage, shown.nominal)}, 2);
}

} // namespace korvane
