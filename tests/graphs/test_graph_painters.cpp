/*
 * Paints the graphs into in-memory images and checks them by single pixels and by the list of
 * texts the painters report. A test writes measured values into the fixture's store, adjusts the
 * paint settings, takes a white surface of the right size and then calls the painter, which reads
 * both. The palette gives each colour number its own value, so a pixel tells which colour was
 * chosen. Scale texts are kept as typed, and the tests also cover what happens when they are empty
 * or not numbers. The last part feeds extreme values and dot sizes to the painters and requires
 * them to finish.
 */
#include "core/Errors.h"
#include "graphs/CurveGraphs.h"
#include "graphs/GraphFrame.h"
#include "graphs/GridGraphs.h"
#include "operations/graphs/FitGraphImage.h"
#include "platform/QtColour.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace korvane;

namespace {

// Colour number n as a distinct, recognisable value.
ColourValue paletteColour(int n) {
    // The components stay within 0 to 255 up to n = 31, and no two numbers share a value; colour
    // 28, for instance, is 224, 54, 240.
    return colourFromRgb(8 * n, 250 - 7 * n, 100 + 5 * n);
}

class Painters : public ::testing::Test {
protected:
    Painters() : paint(*store) {
        paint.psu.Vendor = "Acme";
        paint.psu.Power = 500;
        paint.psu.Model = "X1";
        paint.psu.Code = "C2";
        // Colour numbers start at 1, the array at 0.
        for (int n = 1; n <= GraphColourCount; ++n)
            paint.colours[static_cast<size_t>(n - 1)] = paletteColour(n);
        // Scale ends as text. The later label checks follow from them: 300 W up the side and 600 W
        // along the bottom of the cross-load graph, 500 W and 25 W for the curve graphs.
        paint.lowPowerText = "300";
        paint.highPowerText = "600";
        paint.totalPowerText = "500";
        paint.stbPowerText = "25";
        paint.rails = 2;
    }

    QImage surfaceFor(GraphKind kind) {
        QImage image;
        GraphState graphs;
        // GraphSurface returns an image held by the local GraphState. The assignment makes a
        // QImage of our own that outlives it.
        image = GraphSurface(graphs, 1, {}, graphFrame(kind, paint.dotWidth, paint.dotHeight).extent());
        // White, so that untouched pixels differ from the black axes and from the palette.
        image.fill(Qt::white);
        return image;
    }
    static QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }
    QColor colour(int n) const { return toQColor(paletteColour(n)); }
    // Colour of the dot (row, column) of a grid graph, looked at in two opposite corners of its box.
    void expectDot(const QImage &image, int row, int column, int colourNumber) {
        // Columns start just right of the axis at x = 60, and rows count upwards from the axis at
        // y = 380. With dots of 5 by 5, dot (0, 0) covers x 61 to 65 and y 375 to 379.
        const int left = 61 + column * paint.dotWidth, top = 380 - (row + 1) * paint.dotHeight;
        EXPECT_EQ(at(image, left, top), colour(colourNumber)) << row << "," << column;
        EXPECT_EQ(at(image, left + paint.dotWidth - 1, top + paint.dotHeight - 1), colour(colourNumber));
    }
    static bool hasText(const DrawnTexts &texts, int x, int y, const QString &text, int size = 8,
                        bool bold = false) {
        // Position, wording, size and weight must all agree, so a text moved by one pixel is not
        // found.
        for (const DrawnText &t : texts)
            if (t.at == QPoint(x, y) && t.text == text && t.size == size && t.bold == bold) return true;
        return false;
    }
    // The rail's name is placed after the model text, so its x depends on how wide this machine's
    // font draws that text. Measuring it here keeps the check independent of the fonts installed.
    static int boldWidth(const QString &text) {
        QFont font("Tahoma");
        font.setPixelSize(13);
        font.setBold(true);
        return QFontMetrics(font).horizontalAdvance(text);
    }

    // Must stay declared before paint: members are built in this order, and paint is given a
    // reference to the store.
    std::unique_ptr<TestResultStore> store = std::make_unique<TestResultStore>();
    GraphPaint paint;
    DrawnTexts texts;
};

// The colour follows the deviation in percent. On a 12 V rail 12.0 is 0 % and gets the middle
// colour 7, 12.6 is +5 % and gets 13, and 11.0 is about -8 % and gets the lowest, 1. A dot without
// a measurement stays in the background colour.
TEST_F(Painters, CrossLoadDotsShowDeviationFromNominal) {
    store->khx(4, 0, 0).Voltage = 12.0f;
    store->khx(4, 59, 199).Voltage = 12.6f;
    store->khx(4, 30, 100).Voltage = 11.0f;
    store->khx(1, 0, 0).Voltage = 3.2f;
    QImage image = surfaceFor(GraphKind::Khx);
    PaintKhxGraph(image, paint, 4, &texts);
    expectDot(image, 0, 0, 7);
    expectDot(image, 59, 199, 13);
    expectDot(image, 30, 100, 1);
    expectDot(image, 10, 20, BackgroundColour);
    // Painted over the same image: the first dot must change from colour 7 to channel 1's own,
    // where 3.2 V is about 3 % under 3.3 V.
    PaintKhxGraph(image, paint, 1);
    expectDot(image, 0, 0, 3);
}

TEST_F(Painters, CrossLoadFrameLabelsAndLegend) {
    QImage image = surfaceFor(GraphKind::Khx);
    PaintKhxGraph(image, paint, 4, &texts);
    // Axes: horizontal at y = 380 up to the arrow, vertical at x = 60 up to y = 60, ticks.
    for (int x : {60, 500, 1080})
        EXPECT_EQ(at(image, x, 380), Qt::black) << x;
    for (int y : {60, 200, 380})
        EXPECT_EQ(at(image, 60, y), Qt::black) << y;
    EXPECT_EQ(at(image, 54, 330), Qt::black); // long tick at the 10th row
    EXPECT_EQ(at(image, 57, 375), Qt::black); // short tick at the 1st row
    EXPECT_NE(at(image, 54, 375), Qt::black);
    EXPECT_EQ(at(image, 160, 386), Qt::black); // long tick at the 20th column
    EXPECT_EQ(at(image, 1079, 380), Qt::black);
    EXPECT_EQ(at(image, 1075, 378), Qt::black); // arrow head
    // Legend boxes 15 pixels wide from R - 200, in colours 1 to 13.
    EXPECT_EQ(at(image, 860, 20), colour(1));
    EXPECT_EQ(at(image, 874, 24), colour(1));
    EXPECT_EQ(at(image, 875, 22), colour(2));
    // The thirteenth box starts at 860 + 12 * 15 = 1040, so 1054 is its last pixel and 1055 is
    // already outside.
    EXPECT_EQ(at(image, 1054, 22), colour(13));
    EXPECT_NE(at(image, 1055, 22), colour(13));
    // The boxes cover y 20 to 24, so 25 is the first line below them.
    EXPECT_NE(at(image, 860, 25), colour(1));

    EXPECT_TRUE(hasText(texts, 55, 385, "0"));
    // The side scale spans 60 rows: 300 W * 10 / 60 gives 50 at the 10th row.
    EXPECT_TRUE(hasText(texts, 30, 325, "50"));
    EXPECT_TRUE(hasText(texts, 30, 75, "300"));
    EXPECT_TRUE(hasText(texts, 40, 55, "W"));
    // The bottom scale has two lines, amperes over watts. Of 200 columns the 20th stands for a
    // tenth of 600 W, which is 60 W or, at 12 V, 5 A; the far end is 600 W and 50 A.
    EXPECT_TRUE(hasText(texts, 155, 385, "5"));
    EXPECT_TRUE(hasText(texts, 155, 400, "60"));
    EXPECT_TRUE(hasText(texts, 1055, 385, "50"));
    EXPECT_TRUE(hasText(texts, 1055, 400, "600"));
    EXPECT_TRUE(hasText(texts, 1085, 385, "A"));
    EXPECT_TRUE(hasText(texts, 1085, 400, "W"));
    EXPECT_TRUE(hasText(texts, 855, 30, ">-5", 7));
    EXPECT_TRUE(hasText(texts, 952, 30, " 0", 7));
    EXPECT_TRUE(hasText(texts, 1042, 30, ">+5", 7));
    EXPECT_TRUE(hasText(texts, 1065, 20, "%", 10, true));
    EXPECT_TRUE(hasText(texts, 80, 20, "Acme 500W", 10, true));
    EXPECT_TRUE(hasText(texts, 80, 40, "X1 C2", 10, true));
    // The name begins 50 pixels after the end of the model text, which itself starts at x = 80.
    EXPECT_TRUE(hasText(texts, 130 + boldWidth("X1 C2"), 40, "+12V1", 10, true));
    EXPECT_TRUE(hasText(texts, 10, 20, "+3.3V", 8, true));
    EXPECT_TRUE(hasText(texts, 10, 40, "& +5V", 8, true));
    EXPECT_TRUE(hasText(texts, 1050, 420, "+12V", 8, true));
}

// An empty box is not an error here: the numbers are left out and the unit letters still drawn.
// The "0" looked for is what the 10th row would show if empty text were taken as zero.
TEST_F(Painters, CrossLoadWithEmptyScaleBoxesDrawsNoScaleNumbers) {
    paint.lowPowerText.clear();
    paint.highPowerText.clear();
    QImage image = surfaceFor(GraphKind::Khx);
    PaintKhxGraph(image, paint, 2, &texts);
    EXPECT_FALSE(hasText(texts, 30, 325, "0"));
    EXPECT_TRUE(hasText(texts, 1085, 385, "A"));
    EXPECT_TRUE(hasText(texts, 40, 55, "W"));
}

// The box holds a letter o between the digits. The background is painted before the text is
// converted, so the exception leaves it in place; both pixels checked lie on the axes and would be
// black after a complete paint.
TEST_F(Painters, NonNumericScaleEndsCrossLoadPaintAfterTheBackground) {
    paint.highPowerText = "6o0";
    QImage image = surfaceFor(GraphKind::Khx);
    EXPECT_THROW(PaintKhxGraph(image, paint, 4), ConversionError);
    EXPECT_EQ(at(image, 60, 200), colour(BackgroundColour));
    EXPECT_EQ(at(image, 500, 380), colour(BackgroundColour));
}

struct SummaryCase {
    uint16_t rails;
    float rail1, rail2;
    int colour;
};

void PrintTo(const SummaryCase &c, std::ostream *os) {
    *os << c.rails << " rails at " << c.rail1 << " and " << c.rail2;
}
class SummaryMean : public Painters, public ::testing::WithParamInterface<SummaryCase> {};
TEST_P(SummaryMean, DividesByConfiguredRailCount) {
    const SummaryCase c = GetParam();
    store->khx(4, 5, 6).Voltage = c.rail1;
    store->khx(5, 5, 6).Voltage = c.rail2;
    // The rail count is set apart from the voltages stored, so a row can make the two disagree.
    paint.rails = c.rails;
    QImage image = surfaceFor(GraphKind::Khx);
    ASSERT_TRUE(PaintKhxSummaryGraph(image, paint, &texts));
    expectDot(image, 5, 6, c.colour);
    EXPECT_TRUE(hasText(texts, 130 + boldWidth("X1 C2"), 40, "+12V Summary", 10, true));
}
// The stored voltages are added up and divided by the configured count. Two rails give (12.0 +
// 12.2) / 2 = 12.1 V, slightly high, colour 8. With a count of 1 the second voltage is still in
// the sum, so 24.2 V lands in the top colour 13. A count of 9 gives 24 / 9 = 2.67 V and the lowest
// colour, while a mean of 1.5 V is left as background.
INSTANTIATE_TEST_SUITE_P(Rails, SummaryMean,
                         ::testing::Values(SummaryCase{2, 12.0f, 12.2f, 8}, SummaryCase{1, 12.0f, 12.2f, 13},
                                           SummaryCase{2, 2.0f, 1.0f, BackgroundColour},
                                           SummaryCase{9, 12.0f, 12.0f, 1}),
                         korvane::test::RowName());

// A count of zero leaves no mean to take, so the painter returns false before touching the image.
TEST_F(Painters, SummaryWithoutRailsDrawsNothing) {
    paint.rails = 0;
    QImage image = surfaceFor(GraphKind::Khx);
    // QImage shares its pixels until one copy is written to, so this keeps the old picture even if
    // the painter draws.
    const QImage before = image;
    EXPECT_FALSE(PaintKhxSummaryGraph(image, paint));
    EXPECT_EQ(image, before);
}

// Noise is coloured in steps of 25 mV from colour 20: 126 / 25 is 5 whole steps, hence 25. From
// 200 mV upwards colour 28 takes the rest, so 399 still has a colour, and a stored zero stays
// background.
TEST_F(Painters, NoiseDotsLegendAndName) {
    store->noise(3, 0, 1) = 1;
    store->noise(3, 0, 2) = 399;
    store->noise(3, 1, 0) = 126;
    QImage image = surfaceFor(GraphKind::Noise);
    // The painter's number 16 reads the store's noise channel 3; its numbering runs on from that
    // of the voltage graphs.
    PaintNoiseGraph(image, paint, 16, &texts);
    expectDot(image, 0, 0, BackgroundColour);
    expectDot(image, 0, 1, 20);
    expectDot(image, 0, 2, 28);
    expectDot(image, 1, 0, 25);
    EXPECT_EQ(at(image, 860, 22), colour(20));
    EXPECT_EQ(at(image, 1084, 22), colour(28));
    // Legend boxes are 25 pixels wide, so the eighth, colour 27, ends at 860 + 8 * 25 - 1 = 1059
    // and colour 28 follows.
    EXPECT_EQ(at(image, 1059, 22), colour(27));
    EXPECT_TRUE(hasText(texts, 860, 30, "0", 7));
    EXPECT_TRUE(hasText(texts, 879, 30, "25", 7));
    EXPECT_TRUE(hasText(texts, 1079, 30, "225", 7));
    EXPECT_TRUE(hasText(texts, 1090, 13, "mV", 10, true));
    EXPECT_TRUE(hasText(texts, 130 + boldWidth("X1 C2"), 40, "+5Vstb Noise", 10, true));
    texts.clear();
    PaintNoiseGraph(image, paint, 24, &texts);
    EXPECT_TRUE(hasText(texts, 130 + boldWidth("X1 C2"), 40, "+12V8 Noise", 10, true));
}

TEST_F(Painters, PfcCurvesReachTopTickAndAxis) {
    // The same pair at each step makes both curves flat, so one column is enough to check their
    // heights.
    for (auto &p : store->PfcResults)
        p = {0, 100};
    QImage image = surfaceFor(GraphKind::Pfc);
    ASSERT_TRUE(PaintPfcGraph(image, paint, &texts));
    EXPECT_EQ(at(image, 500, 580), colour(15)); // power factor 0 on the axis
    // The scale is 500 pixels high, from the axis at y = 580 to the top tick at 80. The check at
    // 77 makes sure the line is neither higher nor much thicker than it should be.
    EXPECT_EQ(at(image, 500, 80), colour(16));  // efficiency 100 % on the top tick
    EXPECT_NE(at(image, 500, 77), colour(16));
    EXPECT_TRUE(hasText(texts, 30, 525, "0.10"));
    EXPECT_TRUE(hasText(texts, 30, 75, "1.00"));
    EXPECT_TRUE(hasText(texts, 155, 585, "10"));
    EXPECT_TRUE(hasText(texts, 155, 600, "50"));
    EXPECT_TRUE(hasText(texts, 1055, 585, "100"));
    EXPECT_TRUE(hasText(texts, 1055, 600, "500"));
    EXPECT_TRUE(hasText(texts, 1085, 585, "%"));
    EXPECT_TRUE(hasText(texts, 1000, 25, "Power factor", 8, true));
    EXPECT_TRUE(hasText(texts, 1000, 45, "Efficiency", 8, true));
    EXPECT_TRUE(hasText(texts, 230, 20, "PFC / Efficiency", 10, true));
    EXPECT_EQ(at(image, 940, 40), Qt::black);  // legend frame, left edge
    EXPECT_EQ(at(image, 1079, 40), Qt::black); // right edge, exclusive end at R + 20
    EXPECT_EQ(at(image, 960, 30), colour(15));
}

TEST_F(Painters, FanCurvesAtComputedHeights) {
    // The two fan speeds share a scale ending at 6000 RPM: 3000 is half of it, 250 pixels above
    // the axis, at y = 330.
    for (auto &p : store->FanTempResults)
        p = {45.5f, 3000, 0};
    QImage image = surfaceFor(GraphKind::Fan);
    ASSERT_TRUE(PaintFanTempGraph(image, paint, &texts));
    // 45.5 of 100 on 500 pixels is 227.5, which rounds to 228, hence y = 352. The pixels three
    // above and three below must be free of the curve.
    EXPECT_EQ(CurveY(580, 100, 45.5), 580 - 228);
    EXPECT_EQ(at(image, 600, 352), colour(17));
    EXPECT_NE(at(image, 600, 349), colour(17));
    EXPECT_NE(at(image, 600, 355), colour(17));
    EXPECT_EQ(at(image, 600, 330), colour(18));
    EXPECT_EQ(at(image, 600, 580), colour(19)); // a stopped fan plots as 1 RPM: on the axis
    EXPECT_EQ(at(image, 100, 200), Qt::black);  // vertical axis at x = 100
    EXPECT_TRUE(hasText(texts, 95, 585, "0"));
    EXPECT_TRUE(hasText(texts, 60, 525, "600"));
    EXPECT_TRUE(hasText(texts, 20, 525, "10.0"));
    EXPECT_TRUE(hasText(texts, 20, 75, "100.0"));
    EXPECT_TRUE(hasText(texts, 70, 55, "RPM"));
    EXPECT_TRUE(hasText(texts, 30, 55, "°C"));
    EXPECT_TRUE(hasText(texts, 195, 600, "50"));
    EXPECT_TRUE(hasText(texts, 1125, 600, "W"));
    EXPECT_TRUE(hasText(texts, 1080, 55, "FAN 2", 8, true));
    EXPECT_TRUE(hasText(texts, 120, 20, "Acme 500W", 10, true));
    EXPECT_TRUE(hasText(texts, 270, 20, "Temperature / Fans", 10, true));
}

// The window runs from 4.50 to 5.50 V in 100 ticks of 0.01 V, 5 pixels each. 5.0 V is therefore 50
// ticks up, at y = 330.
TEST_F(Painters, StbVoltageWindowAndScale) {
    for (auto &p : store->StbResults)
        p = {5.0f, 1};
    store->StbResults[150].Voltage = 4.0f; // below the window: on the axis
    QImage image = surfaceFor(GraphKind::Stb);
    ASSERT_TRUE(PaintStbGraph(image, paint, &texts));
    EXPECT_EQ(at(image, 300, 580 - 50 * 5), colour(17));
    EXPECT_EQ(at(image, 61 + 150 * 5, 580), colour(17));
    EXPECT_TRUE(hasText(texts, 30, 525, "4.60"));
    EXPECT_TRUE(hasText(texts, 30, 75, "5.50"));
    EXPECT_TRUE(hasText(texts, 40, 55, "V"));
    // A tenth of 25 W is 2.5 W. Halves round to the even number, so 2.5 becomes 2 and 7.5 becomes
    // 8. The amperes come from the rounded watts at 5 V: 2 / 5 = 0.40 and 8 / 5 = 1.60, not 0.50
    // and 1.50.
    const QStringList amps{"0.40", "1.00", "1.60"}, watts{"2", "5", "8"};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(hasText(texts, 55 + 100 * k, 585, amps[k - 1])) << k;
        EXPECT_TRUE(hasText(texts, 55 + 100 * k, 600, watts[k - 1])) << k;
    }
    EXPECT_TRUE(hasText(texts, 1055, 585, "5.00"));
    EXPECT_TRUE(hasText(texts, 1055, 600, "25"));
    EXPECT_TRUE(hasText(texts, 230, 20, "+5Vstb test", 10, true));
}

// Where a +5Vstb voltage is drawn: inside the window on its scale, beyond it at the nearest edge.
struct StbPointCase {
    float voltage;
    int ticks; // above the axis, DH pixels each
};
class StbVoltageEdges : public Painters, public ::testing::WithParamInterface<StbPointCase> {};
TEST_P(StbVoltageEdges, DrawnWhereTheOperatorSeesIt) {
    const StbPointCase c = GetParam();
    for (auto &p : store->StbResults)
        p = {5.0f, 1};
    // One odd value among steps at 5.0 V makes a spike in column 100, whose tip is the point
    // checked.
    store->StbResults[100].Voltage = c.voltage;
    QImage image = surfaceFor(GraphKind::Stb);
    ASSERT_TRUE(PaintStbGraph(image, paint));
    EXPECT_EQ(at(image, 61 + 100 * 5, 580 - c.ticks * 5), colour(17)) << c.voltage;
}
// A tick is 0.01 V above 4.5 V, so 5.0 is 50 and 5.5 is 100. Anything higher stays at 100 and
// anything lower at 0, including 12.0 and 0.0.
INSTANTIATE_TEST_SUITE_P(Voltages, StbVoltageEdges,
                         ::testing::Values(StbPointCase{5.0f, 50}, StbPointCase{5.5f, 100},
                                           StbPointCase{5.6f, 100}, StbPointCase{12.0f, 100},
                                           StbPointCase{4.5f, 0}, StbPointCase{4.0f, 0},
                                           StbPointCase{0.0f, 0}));

// A run of ten steps at 5.0 V: with its step count its curve spans the load axis and ends at its
// last step; without one (the window) the store's 200 steps are drawn one per tick, and the
// steps after the tenth, never measured, sit on the axis.
struct ShortRunCase {
    uint16_t steps;
    int x, y;
    // Whether the curve's colour is expected at (x, y); a false row checks that the curve is
    // absent there.
    bool curve;
};
class ShortRun : public Painters, public ::testing::WithParamInterface<ShortRunCase> {};
TEST_P(ShortRun, CurveCoversTheStepsTheRunMade) {
    const ShortRunCase c = GetParam();
    // Only the first ten entries are written; the other 190 keep what a new store holds.
    for (int i = 0; i < 10; ++i)
        store->StbResults[size_t(i)] = {5.0f, 1};
    paint.steps = c.steps;
    QImage image = surfaceFor(GraphKind::Stb);
    ASSERT_TRUE(PaintStbGraph(image, paint));
    EXPECT_EQ(at(image, c.x, c.y) == colour(17), c.curve) << c.steps << " at " << c.x << "," << c.y;
}
// With 10 steps each one takes 200 / 10 = 20 columns, so step 1 is drawn at column 19 and step 10
// at column 199. With 0 the tenth step sits at column 9 instead, and a count of 200 gives the same
// picture as 0. The row with + 6 looks just past the last point, where the curve must have ended.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShortRun,
    ::testing::Values(ShortRunCase{10, 61 + 19 * 5, 330, true},   // step 1 of 10 at a tenth of the load
                      ShortRunCase{10, 61 + 199 * 5, 330, true},  // step 10 at the full load
                      ShortRunCase{10, 61 + 100 * 5, 580, false}, // no drop to the axis
                      ShortRunCase{10, 61 + 199 * 5 + 6, 330, false}, ShortRunCase{0, 61 + 9 * 5, 330, true},
                      ShortRunCase{0, 61 + 100 * 5, 580, true}, ShortRunCase{200, 61 + 100 * 5, 580, true}));

// Unlike the cross-load graph, these convert their scale before painting anything. Empty text
// gives false and text that is no number throws, and in both cases the image must come out
// unchanged.
TEST_F(Painters, CurveGraphsStopOnEmptyOrBadScaleBeforeDrawing) {
    QImage image = surfaceFor(GraphKind::Fan);
    const QImage before = image;
    paint.totalPowerText.clear();
    paint.stbPowerText.clear();
    EXPECT_FALSE(PaintPfcGraph(image, paint));
    EXPECT_FALSE(PaintFanTempGraph(image, paint));
    EXPECT_FALSE(PaintStbGraph(image, paint));
    paint.totalPowerText = "abc";
    EXPECT_THROW(PaintPfcGraph(image, paint), ConversionError);
    EXPECT_EQ(image, before);
}

// Absurd stored values, dot sizes and shapes: every painter finishes and stays on its image.
struct BadCase {
    uint8_t shape, dotWidth, dotHeight;
};

// The casts matter: a uint8_t sent to a stream is printed as a character, not as a number.
void PrintTo(const BadCase &c, std::ostream *os) {
    *os << "shape " << int(c.shape) << " dot " << int(c.dotWidth) << " x " << int(c.dotHeight);
}

class BadInput : public Painters, public ::testing::WithParamInterface<BadCase> {};
TEST_P(BadInput, PaintersFinish) {
    const BadCase c = GetParam();
    paint.dotShape = c.shape;
    paint.dotWidth = c.dotWidth;
    paint.dotHeight = c.dotHeight;
    // NaN compares false with everything, and 3e38 lies just under the largest float, so adding
    // two of them as floats overflows. Both try the conversion from a voltage to a colour or a
    // height.
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 3e38f;
    for (int ch = 1; ch <= ChannelCount; ++ch) {
        store->khx(ch, 0, 0).Voltage = nan;
        store->khx(ch, 1, 1).Voltage = huge;
        store->khx(ch, 2, 2).Voltage = -huge;
    }
    store->FanTempResults[3].Temperature = nan;
    store->FanTempResults[4].Temperature = huge;
    store->FanTempResults[5].Temperature = -huge;
    store->StbResults[3].Voltage = nan;
    store->StbResults[4].Voltage = huge;
    // The largest value the 16-bit rail count can hold; the power text below is the largest 32-bit
    // signed number.
    paint.rails = 65535;
    paint.highPowerText = "2147483647";
    for (GraphKind kind :
         {GraphKind::Khx, GraphKind::Noise, GraphKind::Pfc, GraphKind::Fan, GraphKind::Stb}) {
        GraphState graphs;
        const GraphFrame frame = graphFrame(kind, c.dotWidth, c.dotHeight);
        // Held by reference, so the painters work on the surface inside graphs itself, which must
        // live as long as image is used.
        QImage &image = GraphSurface(graphs, 1, {}, frame.extent());
        const QSize size = image.size();
        EXPECT_LE(size.width(), MaxSurfaceSide);
        EXPECT_LE(size.height(), MaxSurfaceSide);
        // Each painter draws its name after its dots and curves: it ran to its end.
        DrawnTexts texts;
        QStringList names;
        switch (kind) {
        case GraphKind::Khx: {
            PaintKhxGraph(image, paint, 11, &texts);
            // The huge values lie far outside the band, above and below: the outer colours. Looked
            // at in the middle of the dots (1, 1) and (2, 2), where a drawn dot always covers.
            const int x = 61 + c.dotWidth + c.dotWidth / 2,
                      y = frame.Bottom - 2 * c.dotHeight + c.dotHeight / 2;
            // The check is made only where dots can be seen: shapes 0 to 2, dots at least two
            // pixels each way, and the farther dot (2, 2) inside the image. Large dots can push it
            // off, because the surface's sides are limited to MaxSurfaceSide.
            const bool dotsShow = c.shape <= 2 && c.dotWidth > 1 && c.dotHeight > 1 &&
                                  image.rect().contains(x + c.dotWidth, y - c.dotHeight);
            if (dotsShow) {
                EXPECT_EQ(at(image, x, y), colour(13));
                EXPECT_EQ(at(image, x + c.dotWidth, y - c.dotHeight), colour(1));
            }
            // Drawn over the first graph and into the same list of texts, so both names must be
            // found at the end.
            EXPECT_TRUE(PaintKhxSummaryGraph(image, paint, &texts));
            names << railName(11) << "+12V Summary";
            break;
        }
        case GraphKind::Noise:
            PaintNoiseGraph(image, paint, 14, &texts);
            names << QStringLiteral("+3.3V Noise");
            break;
        case GraphKind::Pfc:
            EXPECT_TRUE(PaintPfcGraph(image, paint, &texts));
            names << "PFC / Efficiency";
            break;
        case GraphKind::Fan:
            EXPECT_TRUE(PaintFanTempGraph(image, paint, &texts));
            names << "Temperature / Fans";
            break;
        case GraphKind::Stb:
            EXPECT_TRUE(PaintStbGraph(image, paint, &texts));
            names << "+5Vstb test";
            break;
        }
        // Looked up by wording alone, since the positions vary with the dot size and the kind of
        // graph.
        for (const QString &name : names)
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const DrawnText &t) {
                return t.text == name;
            })) << name.toStdString();
        // The painter has to draw on the surface it was given and not resize or replace it.
        EXPECT_EQ(image.size(), size);
    }
}
// Dots of no size, ordinary ones, a height of one pixel, a shape outside the drawn ones, and the
// largest size a byte can hold.
INSTANTIATE_TEST_SUITE_P(Sizes, BadInput,
                         ::testing::Values(BadCase{0, 0, 0}, BadCase{1, 9, 9}, BadCase{2, 9, 1},
                                           BadCase{7, 5, 5}, BadCase{0, 255, 255}),
                         korvane::test::RowName());

// 12.6 V would be colour 13 with a known shape. With shape 3 the painter neither throws nor falls
// back to another shape; it just leaves the dot out.
TEST_F(Painters, UnknownDotShapeLeavesTheGridInBackground) {
    paint.dotShape = 3;
    store->khx(4, 0, 0).Voltage = 12.6f;
    QImage image = surfaceFor(GraphKind::Khx);
    PaintKhxGraph(image, paint, 4);
    expectDot(image, 0, 0, BackgroundColour);
}

} // namespace
