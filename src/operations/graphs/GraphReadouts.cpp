/*
 * Turns a mouse position over a graph image into the texts of that graph's read-out labels.
 * GraphMouseMove finds the graph kind from the image number, pointLocatorOf gathers where that
 * graph was drawn, LocateGraphPoint converts the pixel to a 1-based row and column, and the
 * matching values are then read from the result store. The locator depends on the extent and
 * painted flag kept in GraphState, so a graph that has not been painted yields no point and its
 * labels show captions only. Messages are remembered per image in the same state, which keeps a
 * moving pointer from repeating them.
 */
#include "operations/graphs/GraphReadouts.h"

#include "core/Channels.h"
#include "core/ControlNames.h"
#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "graphs/GraphImages.h"
#include "graphs/GridGraphs.h"

#include <algorithm>

namespace korvane {

namespace {

// Reference voltage of the +5Vstb image, which has no channel number to look a nominal up by.
constexpr double StbNominal = 5.0;

QString fixed(double value, int decimals) {
    return FormatFixed(value, 15, decimals);
}

// Fills consecutive labels starting at index first. The index is unchecked, so labels needs at
// least first + values.size() entries.
void showValues(Controls &controls, const std::vector<ReadoutLabel> &labels, const QStringList &values,
                int first = 0) {
    for (int k = 0; k < values.size(); ++k) {
        const ReadoutLabel &label = labels[static_cast<size_t>(first + k)];
        controls.setText(label.name, QString::fromUtf8(label.caption) + values[k]);
    }
}

// Leaves the bare captions, which removes the values of the point shown before.
void blank(Controls &controls, const std::vector<ReadoutLabel> &labels) {
    for (const ReadoutLabel &label : labels)
        controls.setText(label.name, QString::fromUtf8(label.caption));
}

// Deviation from nominal in percent: 5.1 V against 5.0 V gives 2, and 0 V gives -100. The nominal
// must not be zero.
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
    if (const GraphImage *row = graphImageOf(image)) return row->kind;
    return std::nullopt;
}

PointLocator pointLocatorOf(const GraphState &graphs, int image, int dotWidth, int dotHeight) {
    PointLocator locator;
    const auto kind = ReadoutKindOfImage(image);
    // An unknown image gets the default locator, whose painted flag is false, so LocateGraphPoint
    // finds nothing in it.
    if (!kind) return locator;
    const GraphFrame frame = graphFrame(*kind, dotWidth, dotHeight);
    // Indexed by the numeric value of the kind below, so the order here has to follow the
    // enumerators of GraphKind.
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
    // Rows count upwards from the bottom edge, and rounding up puts a whole dot in one row: with
    // DH = 5, distances 1 to 5 give row 1 and 6 gives row 2. Columns count the same way from the
    // vertical axis.
    const auto i = static_cast<uint16_t>(ceilToInt(static_cast<double>(B - y) / l.DH));
    const auto j = static_cast<uint16_t>(ceilToInt(static_cast<double>(x - l.left) / l.DW));
    // A pointer exactly on an axis has distance 0 and so index 0, which belongs to no point. The
    // upper bounds keep the caller's i - 1 and j - 1 inside the drawn grid.
    if (i == 0 || i > l.rows || j == 0 || j > GridColumns) return std::nullopt;
    return GraphPoint{i, j};
}

QStringList VoltageReadoutValues(double voltage, double current, double nominal) {
    return {fixed(voltage, 3), fixed(current, 3), deltaText(voltage, nominal)};
}

// The power factor is stored in hundredths, so 98 shows as 0.98; the efficiency is shown as
// stored.
QStringList PfcReadoutValues(const PfcPoint &point) {
    return {fixed(point.PowerFactor / 100.0, 2), QString::number(point.Efficiency)};
}

QStringList FanReadoutValues(const FanTempPoint &point) {
    return {QString::number(point.Fan1Rpm), QString::number(point.Fan2Rpm), fixed(point.Temperature, 2)};
}

QStringList NoiseReadoutValues(uint16_t millivolts) {
    return {QString::number(millivolts)};
}

// The voltage is a mean over the rails while the currents add up. The caller handles a rail count
// of zero before coming here.
SummaryPoint SummaryReadout(const TestResultStore &store, int row, int column, int rails) {
    SummaryPoint point;
    point.voltage = meanTwelveVoltVoltage(store, row, column, rails);
    // Two rails sum the first +12 V channel and the one after it; a count larger than the channels
    // present stops at the last one.
    const int last = std::min(FirstHighVoltageChannel - 1 + rails, ChannelCount);
    for (int ch = FirstHighVoltageChannel; ch <= last; ++ch)
        point.current += store.khx(ch, row, column).Current;
    return point;
}

void ShowReadoutMessage(Program &program, int image, ReadoutMessage message, const QString &text) {
    if (image < 1 || image > GraphImageCount) return;
    uint8_t &shown = program.state.graphs.readoutMessages[static_cast<size_t>(image)];
    if (shown & message) return;
    // Marked before the prompt opens, so a mouse move handled while it is showing cannot raise the
    // same message again.
    shown |= message;
    program.prompts.information(text);
}

namespace {

double nominalOfImage(GraphKind kind, int image) {
    if (kind == GraphKind::Stb) return StbNominal;
    // A cross-load image carries its channel's number. The summary image lies outside the channel
    // range and takes the nominal of the last channel.
    return isValidChannel(image) ? nominalVoltage(image) : nominalVoltage(ChannelCount);
}

// PFC, fan and noise points show their stored values as they are.
QStringList valueTexts(const TestResultStore &store, GraphKind kind, int image, int row, int column) {
    // PFC and fan results are a single series, so only the column selects the point; noise needs
    // the row as well.
    const auto k = static_cast<size_t>(column);
    switch (kind) {
    case GraphKind::Pfc:
        return PfcReadoutValues(store.PfcResults[k]);
    case GraphKind::Fan:
        return FanReadoutValues(store.FanTempResults[k]);
    default:
        // Noise images start at 14, so image 14 reads channel 1 and image 24 reads channel 11.
        return NoiseReadoutValues(store.noise(image - 13, row, column));
    }
}

// Voltage and current of a cross-load or +5Vstb point; false when the +12 V summary has no
// rails to average, which the operator is told once.
bool readVoltagePoint(Program &program, GraphKind kind, int image, int row, int column, VoltagePoint &point) {
    const TestResultStore &store = program.state.store;
    if (kind == GraphKind::Stb) {
        const StbPoint &stb = store.StbResults[static_cast<size_t>(column)];
        point.voltage = stb.Voltage;
        point.current = stb.Current;
        return true;
    }
    if (image != SummaryImage) {
        const KhxPoint &khx = store.khx(image, row, column);
        point.voltage = khx.Voltage;
        point.current = khx.Current;
        return true;
    }
    // Read from the box on each move over the summary, so an edited rail count counts from the
    // next move on.
    const auto rails = static_cast<uint16_t>(toInt32(program.controls.text(names::testEdit(4))));
    if (rails == 0) {
        ShowReadoutMessage(program, image, RailsZeroMessage, QStringLiteral("12V Rails = 0"));
        return false;
    }
    const SummaryPoint sum = SummaryReadout(store, row, column, rails);
    point.voltage = sum.voltage;
    point.current = sum.current;
    return true;
}

void showVoltageReadout(Program &program, GraphKind kind, int image, GraphPoint at) {
    const std::vector<ReadoutLabel> &labels = ReadoutLabels(kind);
    // The delta shows even after a value failed to show; a voltage never read counts as 0 V then.
    VoltagePoint shown;
    shown.nominal = nominalOfImage(kind, image);
    try {
        // Without rails all three labels keep their present texts, the delta included.
        if (!readVoltagePoint(program, kind, image, at.i - 1, at.j - 1, shown)) return;
        // Only voltage and current are written here; the delta is written after the try block so
        // that a failure does not hold it back.
        showValues(program.controls, labels,
                   VoltageReadoutValues(shown.voltage, shown.current, shown.nominal).mid(0, 2));
    } catch (const Failure &) {
        ShowReadoutMessage(program, image, PointMessage, QStringLiteral("i:=%1 j=%2").arg(at.i).arg(at.j));
    }
    showValues(program.controls, labels, {deltaText(shown.voltage, shown.nominal)}, 2);
}

} // namespace

void GraphMouseMove(Program &program, int imageTag, int x, int y) {
    const auto kind = ReadoutKindOfImage(imageTag);
    if (!kind) return;
    const Settings &s = program.state.settings;
    const auto point =
        LocateGraphPoint(pointLocatorOf(program.state.graphs, imageTag, s.DotWidth, s.DotHeight), x, y);
    // Between points or outside the graph the old values must go, or they would seem to belong to
    // the new position.
    if (!point)
        blank(program.controls, ReadoutLabels(*kind));
    else if (*kind == GraphKind::Khx || *kind == GraphKind::Stb)
        showVoltageReadout(program, *kind, imageTag, *point);
    else
        showValues(program.controls, ReadoutLabels(*kind),
                   valueTexts(program.state.store, *kind, imageTag, point->i - 1, point->j - 1));
}

} // namespace korvane
