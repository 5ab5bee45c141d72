/*
 * Checks the pure drawing rules of the graphs: which colour a value gets, how far a grid reaches,
 * what the axis labels say and which pixels a dot covers. Colours, extents and labels are compared
 * with tables that concentrate on the edges between two results. Dots are drawn on a small white
 * image through drawnDot and probed pixel by pixel. That direct drawing then serves as the
 * reference for DotStamp, the second way to put a dot on an image, which must give identical
 * pixels.
 */
#include "core/Errors.h"
#include "graphs/ColourScales.h"
#include "graphs/DotStamp.h"
#include "graphs/GraphFrame.h"
#include "graphs/GridGraphs.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace korvane;

// A measured value and the index of the colour expected for it, used for both the deviation and
// the noise scale.
struct ColourCase {
    double value;
    int colour;
};

// The sign is spelled out so that 0.1 and -0.1 stay distinct where punctuation is dropped, as
// GoogleTest test names accept only letters, digits and underscores.
void PrintTo(const ColourCase &c, std::ostream *os) {
    *os << (c.value < 0 ? "minus " : "") << std::abs(c.value);
}

class DeviationScale : public ::testing::TestWithParam<ColourCase> {};
TEST_P(DeviationScale, GivesColourOfBand) {
    EXPECT_EQ(DeviationColourIndex(GetParam().value), GetParam().colour) << GetParam().value;
}
INSTANTIATE_TEST_SUITE_P(Bounds, DeviationScale,
                         ::testing::Values(ColourCase{0, 7}, ColourCase{0.05, 7}, ColourCase{0.0999, 7},
                                           ColourCase{-0.0999, 7}, ColourCase{0.1, 8}, ColourCase{-0.1, 6},
                                           ColourCase{0.99, 8}, ColourCase{-0.99, 6}, ColourCase{0.995, 9},
                                           ColourCase{1.99, 9}, ColourCase{1.995, 10}, ColourCase{-1.995, 4},
                                           ColourCase{2.99, 10}, ColourCase{2.995, 11}, ColourCase{-3.03, 3},
                                           ColourCase{3.99, 11}, ColourCase{3.995, 12}, ColourCase{-4.99, 2},
                                           ColourCase{4.99, 12}, ColourCase{4.995, 13}, ColourCase{-5, 1},
                                           ColourCase{5, 13}, ColourCase{101.7, 13}, ColourCase{-100, 1},
                                           ColourCase{1e300, 13}, ColourCase{std::nan(""), 7}),
                         korvane::test::RowName());

class NoiseScale : public ::testing::TestWithParam<ColourCase> {};
TEST_P(NoiseScale, GivesColourOfBand) {
    EXPECT_EQ(NoiseColourIndex(GetParam().value), GetParam().colour) << GetParam().value;
}
// Bands are 25 wide and include their upper bound: 25 gives 20, and 26 gives 21. This equals
// (value - 1) / 25 + 20 in whole numbers, capped at 28 from 201 upwards.
INSTANTIATE_TEST_SUITE_P(Bounds, NoiseScale,
                         ::testing::Values(ColourCase{1, 20}, ColourCase{25, 20}, ColourCase{26, 21},
                                           ColourCase{50, 21}, ColourCase{51, 22}, ColourCase{75, 22},
                                           ColourCase{76, 23}, ColourCase{100, 23}, ColourCase{101, 24},
                                           ColourCase{125, 24}, ColourCase{126, 25}, ColourCase{150, 25},
                                           ColourCase{151, 26}, ColourCase{175, 26}, ColourCase{176, 27},
                                           ColourCase{200, 27}, ColourCase{201, 28}, ColourCase{399, 28},
                                           ColourCase{65535, 28}),
                         korvane::test::RowName());

// The dot size is used for both width and height. x0 is where the grid starts and ny its number of
// rows.
struct ExtentCase {
    GraphKind kind;
    int dot;
    int right, bottom, x0, ny;
};

void PrintTo(const ExtentCase &c, std::ostream *os) {
    // Indexed by the enum value, so the names must keep the order of GraphKind and grow with it.
    static const char *const kinds[] = {"Khx", "Noise", "Pfc", "Fan", "Stb"};
    *os << kinds[static_cast<int>(c.kind)] << " dot " << c.dot;
}
class Extents : public ::testing::TestWithParam<ExtentCase> {};
TEST_P(Extents, FollowDotSize) {
    const ExtentCase c = GetParam();
    const GraphFrame f = graphFrame(c.kind, c.dot, c.dot);
    EXPECT_EQ(f.Right, c.right);
    EXPECT_EQ(f.Bottom, c.bottom);
    EXPECT_EQ(f.X0, c.x0);
    EXPECT_EQ(f.NY, c.ny);
}
// The rows fit Right = X0 + 200 * dot and Bottom = 80 + NY * dot. For Khx with dots of 9 that is
// 60 + 1800 = 1860 and 80 + 540 = 620. With a dot size of 0 only the margins remain, 100 and 80.
INSTANTIATE_TEST_SUITE_P(Kinds, Extents,
                         ::testing::Values(ExtentCase{GraphKind::Khx, 5, 1060, 380, 60, 60},
                                           ExtentCase{GraphKind::Noise, 5, 1060, 380, 60, 60},
                                           ExtentCase{GraphKind::Pfc, 5, 1060, 580, 60, 100},
                                           ExtentCase{GraphKind::Fan, 5, 1100, 580, 100, 100},
                                           ExtentCase{GraphKind::Stb, 5, 1060, 580, 60, 100},
                                           ExtentCase{GraphKind::Khx, 9, 1860, 620, 60, 60},
                                           ExtentCase{GraphKind::Fan, 0, 100, 80, 100, 100}),
                         korvane::test::RowName());

// Low load labels are sixths of the power, rounded: 250 / 6 = 41.67 gives 42. An empty box gives
// no labels, while text that is not a number throws.
TEST(LoadLabels, RoundHalvesToEvenAndTruncateCurrents) {
    EXPECT_EQ(LowLoadLabels("300"), QStringList({"50", "100", "150", "200", "250", "300"}));
    EXPECT_EQ(LowLoadLabels("250"), QStringList({"42", "83", "125", "167", "208", "250"}));
    EXPECT_TRUE(LowLoadLabels("").isEmpty());
    const auto [currents, watts] = HighLoadLabels("600");
    EXPECT_EQ(currents, QStringList({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
    EXPECT_EQ(watts.first(), "60");
    EXPECT_EQ(watts.last(), "600");
    // The current is cut to a whole number first and the watts are worked out from it: 50 W / 12 V
    // = 4.17 becomes 4 A, and 4 * 12 = 48 W, not 50.
    const auto [current500, watts500] = HighLoadLabels("500");
    EXPECT_EQ(current500.first(), "4");
    EXPECT_EQ(watts500.first(), "48");
    EXPECT_THROW(LowLoadLabels("3x"), ConversionError);
}

// Pixels a dot covers when drawn straight with DrawGridDot onto a blank image.
QImage drawnDot(int shape, int dw, int dh, int column, int row, int bottom) {
    // Column 0 starts at x = 61, and the width leaves room for three columns of up to 12 pixels.
    // Two rows below the grid stay free so that pixels falling under the box can be seen.
    QImage image(61 + 3 * 12, bottom + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 1));
    painter.setBrush(Qt::red);
    DrawGridDot(painter, column, row, bottom, shape, dw, dh);
    return image;
}

TEST(GridDot, RectangleFillsItsBoxOnly) {
    // Probes two opposite corners and the pixels just beyond each side. Column 1 starts at 61 + 5
    // = 66, and row 0 ends one pixel above bottom.
    const QImage image = drawnDot(0, 5, 5, 1, 0, 40); // box x 66..70, y 35..39
    EXPECT_EQ(image.pixelColor(66, 35), Qt::red);
    EXPECT_EQ(image.pixelColor(70, 39), Qt::red);
    EXPECT_EQ(image.pixelColor(71, 39), Qt::white);
    EXPECT_EQ(image.pixelColor(70, 40), Qt::white);
    EXPECT_EQ(image.pixelColor(65, 35), Qt::white);
    EXPECT_EQ(image.pixelColor(66, 34), Qt::white);
}

// A box size and the offsets hw and hh of the rhombus corners from its left and top edges.
struct RhombusCase {
    int dw, dh, hw, hh;
};

void PrintTo(const RhombusCase &c, std::ostream *os) {
    *os << c.dw << " x " << c.dh;
}
class Rhombus : public ::testing::TestWithParam<RhombusCase> {};
TEST_P(Rhombus, CornersAtHalfSizesRoundedToEven) {
    const RhombusCase c = GetParam();
    const int bottom = 30, left = 61, top = bottom - c.dh;
    const QImage image = drawnDot(2, c.dw, c.dh, 0, 0, bottom);
    EXPECT_EQ(image.pixelColor(left + c.hw, top), Qt::red);
    EXPECT_EQ(image.pixelColor(left, top + c.hh), Qt::red);
    // The lower corner lies at top + dh, which is one row below the box that a rectangle of the
    // same size would fill.
    EXPECT_EQ(image.pixelColor(left + c.hw, top + c.dh), Qt::red);
    // The box corners stay outside the rhombus.
    EXPECT_EQ(image.pixelColor(left, top), Qt::white);
    EXPECT_EQ(image.pixelColor(left + c.dw - 1, top), Qt::white);
}
INSTANTIATE_TEST_SUITE_P(Sizes, Rhombus,
                         ::testing::Values(RhombusCase{5, 5, 2, 2}, RhombusCase{7, 7, 4, 4},
                                           RhombusCase{9, 5, 4, 2}),
                         korvane::test::RowName());

// An unknown shape number is ignored without an error, so the image has to stay entirely white.
TEST(GridDot, OtherShapesDrawNothing) {
    for (int shape : {3, 255}) {
        const QImage image = drawnDot(shape, 5, 5, 0, 0, 30);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), Qt::white) << shape;
    }
}

// The centre must be filled and the columns on both sides of the box untouched. The white box
// corner tells the ellipse from a rectangle.
TEST(GridDot, EllipseStaysInsideItsBox) {
    const QImage image = drawnDot(1, 9, 9, 1, 0, 40); // box x 70..78, y 31..39
    EXPECT_EQ(image.pixelColor(74, 35), Qt::red);
    for (int y = 30; y <= 40; ++y) {
        EXPECT_EQ(image.pixelColor(69, y), Qt::white);
        EXPECT_EQ(image.pixelColor(79, y), Qt::white);
    }
    EXPECT_EQ(image.pixelColor(70, 31), Qt::white);
}

// A box one pixel wide or high: the ellipse covers the whole box, and nothing beyond it.
class ThinEllipse : public ::testing::TestWithParam<std::pair<int, int>> {};
TEST_P(ThinEllipse, CoversItsBox) {
    const auto [dw, dh] = GetParam();
    const int bottom = 40, left = 61 + dw, top = bottom - dh; // column 1, row 0
    const QImage image = drawnDot(1, dw, dh, 1, 0, bottom);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Half-open on the right and at the bottom, so a box one pixel wide holds exactly the
            // column x = left.
            const bool inBox = x >= left && x < left + dw && y >= top && y < bottom;
            ASSERT_EQ(image.pixelColor(x, y), inBox ? QColor(Qt::red) : QColor(Qt::white))
                << dw << "x" << dh << " at " << x << "," << y;
        }
}
INSTANTIATE_TEST_SUITE_P(Sizes, ThinEllipse,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 5}, std::pair{5, 1}));

// The stamped map must be exactly what DrawGridDot draws, dot by dot.
class StampMatchesDrawGridDot : public ::testing::TestWithParam<std::tuple<int, int, int>> {};
TEST_P(StampMatchesDrawGridDot, AtSeveralPlaces) {
    const auto [shape, dw, dh] = GetParam();
    const DotStamp stamp(shape, dw, dh);
    for (const auto &[column, row] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 2}}) {
        // High enough for row 2, whose box starts at bottom - 3 * dh = dh + 2 and is therefore not
        // cut off at the top.
        const int bottom = 4 * dh + 2;
        QImage drawn = drawnDot(shape, dw, dh, column, row, bottom);
        // Size and format must equal those of the drawn image, because the comparison of two
        // QImages covers them as well as the pixels.
        QImage stamped(drawn.size(), QImage::Format_RGB32);
        stamped.fill(Qt::white);
        stamp.stamp(stamped, column, row, bottom, QColor(Qt::red).rgb());
        ASSERT_EQ(drawn, stamped) << "shape " << shape << " size " << dw << "x" << dh << " at " << column;
    }
}
// Shape 7 draws nothing, so its stamp must leave the image blank too. Unequal widths and heights
// would expose a mix-up of the two.
INSTANTIATE_TEST_SUITE_P(Shapes, StampMatchesDrawGridDot,
                         ::testing::Combine(::testing::Values(0, 1, 2, 7), ::testing::Values(1, 2, 5, 9),
                                            ::testing::Values(1, 5, 8)),
                         korvane::test::RowName());

// A stamp reaching over the edge writes just the part that lies inside. The box starts at row 5 -
// 9 = -4, and of its columns 61 to 69 an image 64 wide keeps 61 to 63.
TEST(GridDot, StampIsClippedToTheImage) {
    const DotStamp stamp(0, 9, 9);
    QImage image(64, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    stamp.stamp(image, 0, 0, 5, QColor(Qt::red).rgb());     // box rows -4..4, columns 61..69
    stamp.stamp(image, 500, 500, 5, QColor(Qt::red).rgb()); // far outside
    EXPECT_EQ(image.pixelColor(63, 0), Qt::red);
    EXPECT_EQ(image.pixelColor(63, 5), Qt::white);
    // A dot without width covers no pixels, so stamping it has no effect.
    EXPECT_TRUE(DotStamp(0, 0, 5).pixels().empty());
}
