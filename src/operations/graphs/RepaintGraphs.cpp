/*
 * Draws the graph images into their surfaces and keeps the window, the stored extents and the
 * painted flags in step. The image painters choose an image number, a graph kind and, where
 * needed, a scale box, then hand a drawing lambda to paintImage, which does the common work in a
 * fixed order. RepaintGraphs picks the painter from the visible page and sheet, while
 * RepaintEndedRun is reached through the unit's runEnded signal once BindGraphRepaint has
 * connected it. The surfaces, extents, flags and message bits they share live in
 * program.state.graphs.
 */
#include "operations/graphs/RepaintGraphs.h"

#include "core/ControlNames.h"
#include "core/Numbers.h"
#include "graphs/CurveGraphs.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphImages.h"
#include "graphs/GridGraphs.h"
#include "operations/graphs/FitGraphImage.h"
#include "operations/graphs/GraphReadouts.h"
#include "platform/QtColour.h"

#include <QPainter>

#include <optional>

namespace korvane {

namespace {

// Pages without a graph give nullopt, on which RepaintGraphs returns without touching an image.
std::optional<QLatin1StringView> graphSheetControl(int page) {
    switch (page) {
    case CrossLoadGraphPage:
        return names::KHX_GPC;
    case EfficiencyGraphPage:
        return names::Eff_GPC;
    case NoiseGraphPage:
        return names::Noise_GPC;
    case StbGraphPage:
        return names::STS_GPC;
    default:
        return std::nullopt;
    }
}

// Called after FitGraphImage, which processes events and waits, so the box texts are those present
// when drawing starts.
GraphPaint paintOf(Program &program) {
    const Settings &s = program.state.settings;
    GraphPaint paint(program.state.store, program.state.psu);
    paint.dotShape = s.DotShape;
    paint.dotWidth = s.DotWidth;
    paint.dotHeight = s.DotHeight;
    paint.colours = s.Color;
    Controls &c = program.controls;
    paint.lowPowerText = c.text(names::testEdit(1));
    paint.highPowerText = c.text(names::testEdit(2));
    paint.totalPowerText = c.text(names::testEdit(3));
    paint.stbPowerText = c.text(names::testEdit(7));
    return paint;
}

// The common run of every painter. draw(image, paint) returns false when it drew nothing;
// scale names the box text that must not be empty for anything to be drawn (null for none).
template <typename Draw>
void paintImage(Program &program, GraphKind kind, int n, QString GraphPaint::*scale, uint16_t rails,
                Draw draw) {
    GraphState &graphs = program.state.graphs;
    // Clearing the bits lets the read-out messages of this image appear again, even if the paint
    // stops early below.
    graphs.readoutMessages[static_cast<size_t>(n)] = 0;
    const Settings &s = program.state.settings;
    const GraphExtent extent = graphFrame(kind, s.DotWidth, s.DotHeight).extent();
    GraphExtent &stored = kind == GraphKind::Khx     ? graphs.KhxExtent
                          : kind == GraphKind::Noise ? graphs.NoiseExtent
                          : kind == GraphKind::Pfc   ? graphs.PfcExtent
                          : kind == GraphKind::Fan   ? graphs.FanExtent
                                                     : graphs.StbExtent;
    // The extent is stored before the scale check, so it follows the current dot size even when
    // nothing gets drawn.
    stored = extent;
    const QSize placed = FitGraphImage(program, extent.Right, extent.Bottom, n);
    GraphPaint paint = paintOf(program);
    paint.rails = rails;
    // With an empty scale box the window has already been resized, but the old drawing and its
    // painted flag stay as they were.
    if (scale && (paint.*scale).isEmpty()) return;

    QImage &image = GraphSurface(graphs, n, placed, extent);
    // Whatever was drawn before a failing scale box is shown, as the window would show it.
    struct Shown {
        Controls &controls;
        int n;
        // The destructor runs on a normal return and while an exception from draw unwinds, so the
        // control is told in both cases.
        ~Shown() { controls.graphImageChanged(n); }
    } shown{program.controls, n};
    // A false result or an exception leaves the flag at its earlier value; an image painted before
    // still counts as painted.
    if (draw(image, paint)) graphs.painted[static_cast<size_t>(n)] = true;
}

bool shows(const GraphState &graphs, bool onlyPainted, int n) {
    return !onlyPainted || graphs.isPainted(n);
}

} // namespace

// The channel number serves as the image number too, so channel 3 draws on image 3. The
// three-argument call inside is the overload that draws on a QImage.
void PaintKhxGraph(Program &program, int channel) {
    if (!isValidChannel(channel)) return;
    paintImage(program, GraphKind::Khx, channel, nullptr, 0, [&](QImage &image, const GraphPaint &paint) {
        PaintKhxGraph(image, paint, channel);
        return true;
    });
}

void PaintKhxSummaryGraph(Program &program) {
    // Cleared here as well as in paintImage, because the zero-rails path returns before paintImage
    // runs; without this the message would appear for the first such paint only.
    program.state.graphs.readoutMessages[SummaryImage] = 0;
    const auto rails = static_cast<uint16_t>(toInt32(program.controls.text(names::testEdit(4))));
    if (rails == 0) {
        // Said once here; the read-outs of this sheet do not say it again until the next paint.
        ShowReadoutMessage(program, SummaryImage, RailsZeroMessage, QStringLiteral("12V Rails = 0"));
        return;
    }
    paintImage(program, GraphKind::Khx, SummaryImage, nullptr, rails,
               [](QImage &image, const GraphPaint &paint) { return PaintKhxSummaryGraph(image, paint); });
}

void PaintNoiseGraph(Program &program, int imageNumber) {
    if (imageNumber < FirstNoiseImage || imageNumber > LastNoiseImage) return;
    paintImage(program, GraphKind::Noise, imageNumber, nullptr, 0,
               [&](QImage &image, const GraphPaint &paint) {
                   PaintNoiseGraph(image, paint, imageNumber);
                   return true;
               });
}

// The PFC and fan graphs both depend on test box 3, so emptying that one box stops both from being
// drawn.
void PaintPfcGraph(Program &program) {
    paintImage(program, GraphKind::Pfc, PfcImage, &GraphPaint::totalPowerText, 0,
               [](QImage &image, const GraphPaint &paint) { return PaintPfcGraph(image, paint); });
}

void PaintFanTempGraph(Program &program) {
    paintImage(program, GraphKind::Fan, FanImage, &GraphPaint::totalPowerText, 0,
               [](QImage &image, const GraphPaint &paint) { return PaintFanTempGraph(image, paint); });
}

void PaintStbGraph(Program &program) {
    paintImage(program, GraphKind::Stb, StbImage, &GraphPaint::stbPowerText, 0,
               [](QImage &image, const GraphPaint &paint) { return PaintStbGraph(image, paint); });
}

void RepaintGraphs(Program &program, bool onlyPainted) {
    Controls &c = program.controls;
    const int page = c.currentIndex(names::PC);
    const auto sheets = graphSheetControl(page);
    if (!sheets) return;
    // The sheet's tag is the image number. An unknown tag, or one whose image belongs to another
    // page, ends the call without drawing.
    const int t = c.currentSheetTag(*sheets);
    const GraphImage *shown = graphImageOf(t);
    if (!shown || shown->page != page) return;
    // The summary is drawn from the other sheets' data, so it is drawn whenever it shows.
    if (t == SummaryImage) return PaintKhxSummaryGraph(program);
    if (!shows(program.state.graphs, onlyPainted, t)) return;
    switch (shown->kind) {
    case GraphKind::Khx:
        // For this kind the tag is also the channel; the summary, which is of the same kind, has
        // already been handled above.
        return PaintKhxGraph(program, t);
    case GraphKind::Pfc:
        return PaintPfcGraph(program);
    case GraphKind::Fan:
        return PaintFanTempGraph(program);
    case GraphKind::Noise:
        return PaintNoiseGraph(program, t);
    case GraphKind::Stb:
        return PaintStbGraph(program);
    }
}

void RepaintEndedRun(Program &program, TestKind test) {
    // The PFC run fills two sheets; both are drawn whichever shows.
    if (test == TestKind::Pfc) {
        PaintPfcGraph(program);
        PaintFanTempGraph(program);
    } else {
        // Passing false draws the visible sheet even if it was never painted, so a first run shows
        // its graph.
        RepaintGraphs(program, false);
    }
}

void BindGraphRepaint(Program &program) {
    // Call this once: a lambda connection is not recognised as a duplicate, so a second call would
    // draw twice per run end. The lambda holds program by reference, and the connection ends with
    // the unit.
    QObject::connect(
        &program.state.unit, &UnitRuns::runEnded, &program.state.unit,
        [&program](TestKind test) { RunHandler(program, [&] { RepaintEndedRun(program, test); }); });
}

// The painted flags and extents are left alone, so RepaintGraphs with onlyPainted set still
// redraws a cleared image that had been painted.
void ClearGraphImages(GraphState &graphs, const Settings &settings, Controls &controls) {
    const QColor background = toQColor(settings.graphColour(BackgroundColour));
    // A window of 5000 x 700 gives a 4096 x 700 surface; the lower bound of 1 x 1 below keeps the
    // new image from being null, which could not be filled.
    const QSize window = controls.windowSize().boundedTo(QSize(MaxSurfaceSide, MaxSurfaceSide));
    for (int n = 1; n <= GraphImageCount; ++n) {
        QImage &image = graphs.images[static_cast<size_t>(n)];
        if (image.isNull()) image = QImage(window.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(background);
        controls.graphImageChanged(n);
    }
}

} // namespace korvane
