/*
 * Exercises the graph operations without a real window: sizing, painting, choosing which sheet to
 * repaint, clearing, finding the dot under the pointer, read-outs and image export. Nearly all
 * tests share a fixture that builds a Program over a ProgramState and fakes for the controls, the
 * port and the prompts. A test fills text boxes or stored results, runs an operation, then
 * compares what the fakes recorded with the images and painted flags in the state. Recordings pile
 * up within a test, so they are cleared wherever just the later call should count. Calls expected
 * to fail go through RunHandler, and their error text then turns up in prompts.failures.
 */
#include "core/ControlNames.h"
#include "graphs/GraphImages.h"
#include "operations/graphs/FitGraphImage.h"
#include "operations/graphs/GraphImageExport.h"
#include "operations/graphs/GraphReadouts.h"
#include "operations/graphs/RepaintGraphs.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/QtColour.h"
#include "support/MemoryPort.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace korvane;
using korvane::test::MemoryPort;
using korvane::test::RecordingControls;
using korvane::test::ScriptedPrompts;

namespace {

// GoogleTest builds a new fixture object for each test and each parameter row, so stored results,
// painted flags and recorded calls cannot leak from one to the next.
class GraphProgram : public ::testing::Test {
protected:
    GraphProgram() {
        // FitGraphImage works from these three sizes, so the expected numbers in FitTable change
        // with them.
        controls.controlSizes[names::RPanel] = {173, 600};
        controls.controlSizes[names::BPanel] = {900, 120};
        controls.controlSizes[names::KHX_GPC] = {1156, 500};
        // Valid texts for the boxes the paint operations read, so a test has to overwrite just the
        // box it is about. Box 2 is a scale of the cross load graphs, box 3 the total power the
        // PFC graph needs, box 4 the number of 12V rails for the summary, and box 7 the "+5Vstb"
        // box.
        const std::pair<int, const char *> boxes[] = {
            {1, "300"}, {2, "600"}, {3, "500"}, {4, "2"}, {7, "25"}};
        for (const auto &[box, text] : boxes)
            controls.texts[names::testEdit(box)] = text;
    }
    TestResultStore &store() { return state->store; }
    GraphState &graphs() { return state->graphs; }
    // Gives an empty string for a control that was not written, which differs from a blanked
    // read-out such as "Voltage, V: ".
    QString label(const QString &name) { return controls.texts.value(name); }

    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    RecordingControls controls;
    MemoryPort port;
    ScriptedPrompts prompts;
    // Has to stay the last member: its initialiser dereferences state and takes the fakes, and
    // members are built in declaration order and destroyed in reverse.
    Program program{*state, controls, port, prompts};
};

// The rows follow one calculation. Window width is the graph plus 100, at least 918, plus the
// right panel's 173: 819 + 100 + 173 = 1092, while 818 just meets the minimum and gives 1091.
// Window height is the graph plus 260, at least 674, plus the bottom panel's 120: 415 + 260 + 120
// = 795, while 414 gives the minimum of 794. The image is 4 narrower than the sheet control (1152)
// and 274 lower than the window (795 - 274 = 521).
struct FitCase {
    int w, h;
    QSize window, placed;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// type it prints. Without it a failing row would be shown as raw bytes.
void PrintTo(const FitCase &c, std::ostream *os) {
    *os << "graph " << c.w << " x " << c.h;
}
class FitTable : public GraphProgram, public ::testing::WithParamInterface<FitCase> {};
TEST_P(FitTable, SizesWindowAndImage) {
    const FitCase c = GetParam();
    // The size is both returned and applied to the image control, so the two are checked against
    // the same value.
    EXPECT_EQ(FitGraphImage(program, c.w, c.h, 7), c.placed);
    EXPECT_EQ(controls.window, c.window);
    EXPECT_EQ(controls.placedImages.value(7), c.placed);
}
// Base size 918 x 644, right panel 173 wide, bottom panel 120 high, sheet control 1156 wide.
INSTANTIATE_TEST_SUITE_P(Graphs, FitTable,
                         ::testing::Values(FitCase{1060, 380, {1333, 794}, {1152, 520}},
                                           FitCase{1060, 580, {1333, 960}, {1152, 686}},
                                           FitCase{100, 80, {1091, 794}, {1152, 520}},
                                           FitCase{818, 414, {1091, 794}, {1152, 520}},
                                           FitCase{819, 415, {1092, 795}, {1152, 521}}),
                         korvane::test::RowName());

// One call of RepaintGraphs: which page shows, which sheet of that page is in front, and which
// image should come out of it.
struct DispatchCase {
    int page;
    QLatin1StringView sheetControl;
    // The tag of the visible sheet doubles as the number of its image; 0 stands for a sheet
    // without one.
    int tag;
    // Asks for a repaint of graphs that have been drawn before, leaving untouched ones alone.
    // Image 25, the summary, is the exception among the rows: it is drawn even when its flag is
    // not set.
    bool onlyPainted;
    bool paintedBefore;
    int drawn; // image drawn, 0 for none
};

void PrintTo(const DispatchCase &c, std::ostream *os) {
    *os << "page " << c.page << " " << c.sheetControl << " tag " << c.tag
        << (c.onlyPainted ? " only painted" : "") << (c.paintedBefore ? " painted before" : "");
}
class Dispatch : public GraphProgram, public ::testing::WithParamInterface<DispatchCase> {};
TEST_P(Dispatch, DrawsVisibleSheet) {
    const DispatchCase c = GetParam();
    controls.indexes[names::PC] = c.page;
    controls.sheetTags[c.sheetControl] = c.tag;
    // Images are numbered from 1, so tag 0 has no flag to set and is kept away from the array.
    if (c.tag >= 1 && c.tag <= GraphImageCount)
        graphs().painted[static_cast<size_t>(c.tag)] = c.paintedBefore;
    RepaintGraphs(program, c.onlyPainted);
    // With 0 there is no image to look up below, so the test ends after checking that nothing was
    // resized or redrawn.
    if (c.drawn == 0) {
        EXPECT_TRUE(controls.changedImages.isEmpty());
        EXPECT_TRUE(controls.placedImages.isEmpty());
        return;
    }
    // The whole list is compared, so a second image drawn along with the expected one fails the
    // row as well.
    EXPECT_EQ(controls.changedImages, QList<int>{c.drawn});
    EXPECT_TRUE(graphs().isPainted(c.drawn));
    EXPECT_FALSE(graphs().images[static_cast<size_t>(c.drawn)].isNull());
}
// Pages 0 and 5 have no graphs to repaint. Tag 13 is drawn on page 2 but not on page 3, so a tag
// counts just on the page its graph belongs to. The pairs that differ only in the last flags show
// the painted-only rule: image 3 is skipped when not painted before and drawn when it was.
INSTANTIATE_TEST_SUITE_P(Pages, Dispatch,
                         ::testing::Values(DispatchCase{0, names::KHX_GPC, 1, false, false, 0},
                                           DispatchCase{5, names::KHX_GPC, 1, false, false, 0},
                                           DispatchCase{1, names::KHX_GPC, 3, false, false, 3},
                                           DispatchCase{1, names::KHX_GPC, 3, true, false, 0},
                                           DispatchCase{1, names::KHX_GPC, 3, true, true, 3},
                                           DispatchCase{1, names::KHX_GPC, 25, true, false, 25},
                                           DispatchCase{1, names::KHX_GPC, 0, false, false, 0},
                                           DispatchCase{2, names::Eff_GPC, 12, false, false, 12},
                                           DispatchCase{2, names::Eff_GPC, 13, false, false, 13},
                                           DispatchCase{2, names::Eff_GPC, 13, true, false, 0},
                                           DispatchCase{3, names::Noise_GPC, 16, false, false, 16},
                                           DispatchCase{3, names::Noise_GPC, 13, false, false, 0},
                                           DispatchCase{4, names::STS_GPC, 26, true, true, 26},
                                           DispatchCase{4, names::STS_GPC, 26, true, false, 0}),
                         korvane::test::RowName());

// The graphs follow the unit's run ends, whoever ended the run: the visible sheet is drawn, and
// both PFC sheets whatever shows; a start given up has no end to draw.
struct RunEndCase {
    const char *name;
    TestKind test;
    bool abandoned;
    // Compared in order, so for PFC the PFC image has to be drawn before the fan image.
    QList<int> drawn;
};

void PrintTo(const RunEndCase &c, std::ostream *os) {
    *os << c.name;
}
class RunEnd : public GraphProgram, public ::testing::WithParamInterface<RunEndCase> {};
TEST_P(RunEnd, DrawsWhatTheRunFilled) {
    const RunEndCase &c = GetParam();
    // Links the repaint to the run ends. The calls below are given the state and not the program,
    // so without this step they would have no way to reach the controls and nothing would be
    // drawn.
    BindGraphRepaint(program);
    // Cross load sheet 3 is in front in all rows. That makes the PFC row meaningful: its two
    // sheets are drawn though neither is visible, and sheet 3 is left alone because the run did
    // not fill it.
    controls.indexes[names::PC] = CrossLoadGraphPage;
    controls.sheetTags[names::KHX_GPC] = 3;
    if (c.abandoned)
        UnitStartAbandoned(*state, c.test);
    else
        UnitRunEnded(*state, c.test, RunState::Ended);
    EXPECT_EQ(controls.changedImages, c.drawn);
    for (const int n : c.drawn)
        EXPECT_TRUE(graphs().isPainted(n)) << n;
}
// The row for a start given up expects an empty list, so there the test rests on the comparison of
// changedImages and the loop over the flags has nothing to do.
INSTANTIATE_TEST_SUITE_P(
    Graphs, RunEnd,
    ::testing::Values(RunEndCase{"cross load, the sheet shown", TestKind::Khx, false, {3}},
                      RunEndCase{"PFC, both its sheets", TestKind::Pfc, false, {PfcImage, FanImage}},
                      RunEndCase{"a start given up", TestKind::Khx, true, {}}),
    korvane::test::RowName());

TEST_F(GraphProgram, PaintStoresExtentAndMakesSurfaceHoldTheGraph) {
    // Dots of 9 pixels make the plot larger than at the 5 pixels the read-out tests assume. The
    // right edge is then 100 + 200 * 9 = 1900 and the bottom edge 80 + 100 * 9 = 980.
    state->settings.DotWidth = state->settings.DotHeight = 9;
    PaintFanTempGraph(program);
    EXPECT_EQ(graphs().FanExtent.Right, 1900);
    EXPECT_EQ(graphs().FanExtent.Bottom, 980);
    const QImage &image = graphs().images[13];
    // The surface needs room beyond the plot for what stands around it: at least 2040 by 1040
    // here. A surface kept at a smaller size would cut the graph off.
    EXPECT_GE(image.width(), 1900 + 140);
    EXPECT_GE(image.height(), 980 + 60);
}

TEST_F(GraphProgram, SummaryWithoutRailsOnlyTellsSo) {
    controls.texts[names::testEdit(4)] = "0";
    // Zero rails is reported by the paint itself as an information, so this call needs no
    // RunHandler. The box is read before any resizing, which is why placedImages stays empty.
    PaintKhxSummaryGraph(program);
    EXPECT_EQ(prompts.informations, QStringList{"12V Rails = 0"});
    EXPECT_TRUE(controls.placedImages.isEmpty());
    EXPECT_FALSE(graphs().isPainted(25));

    controls.texts[names::testEdit(4)] = "";
    // An empty box is a failed number conversion, unlike the zero above, and ends the paint before
    // the image is resized.
    RunHandler(program, [&] { PaintKhxSummaryGraph(program); });
    EXPECT_EQ(prompts.failures, QStringList{"'' is not a valid integer value"});
    EXPECT_TRUE(controls.placedImages.isEmpty());
}

TEST_F(GraphProgram, BadScaleBoxShowsErrorAndWhatWasDrawn) {
    controls.texts[names::testEdit(2)] = "6x";
    // The bad box is met after drawing has begun. The partial image is still shown, hence the
    // entry in changedImages, but the painted flag stays unset so read-outs and painted-only
    // repaints do not treat it as a finished graph.
    RunHandler(program, [&] { PaintKhxGraph(program, 4); });
    EXPECT_EQ(prompts.failures, QStringList{"'6x' is not a valid integer value"});
    EXPECT_EQ(controls.changedImages, QList<int>{4});
    EXPECT_FALSE(graphs().isPainted(4));
}

TEST_F(GraphProgram, EmptyTotalPowerResizesButKeepsOldDrawing) {
    PaintPfcGraph(program);
    ASSERT_TRUE(graphs().isPainted(12));
    // A deep copy, so later drawing on the surface cannot change what it is compared with.
    const QImage before = graphs().images[12].copy();
    controls.texts[names::testEdit(3)] = "";
    // Drops what the first paint recorded; otherwise placedImages would contain 12 whatever the
    // second call did.
    controls.placedImages.clear();
    controls.changedImages.clear();
    // Gives every point a new value, so that a redraw would show. With unchanged results the image
    // would compare equal even if it had been drawn again.
    for (auto &p : store().PfcResults)
        p = {100, 100};
    PaintPfcGraph(program);
    // The image is sized before the total power box is looked at, and an empty box then ends the
    // paint quietly: no redraw and no exception, since this call has no RunHandler around it.
    EXPECT_TRUE(controls.placedImages.contains(12));
    EXPECT_TRUE(controls.changedImages.isEmpty());
    EXPECT_EQ(graphs().images[12], before);

    PaintStbGraph(program); // never painted and "+5Vstb" box set: drawn
    controls.texts[names::testEdit(7)] = "";
    // Puts image 26 back to its undrawn state, so a null image after the next call proves that
    // nothing was drawn.
    state->graphs.images[26] = QImage();
    graphs().painted[26] = false;
    PaintStbGraph(program);
    EXPECT_TRUE(graphs().images[26].isNull());
    EXPECT_FALSE(graphs().isPainted(26));
}

TEST_F(GraphProgram, ClearGraphsFillsSurfacesAndEmptiesStoreKeepingFlags) {
    // Channel 4, first row and first column; the store counts rows and columns from 0.
    store().khx(4, 0, 0) = {12.5f, 3};
    store().StbResults[7].Voltage = 5.1f;
    PaintKhxGraph(program, 4);
    // Forgets the paint, so the list checked below holds just what ClearUnit changed.
    controls.changedImages.clear();
    ClearUnit(*state, controls);
    const QImage &image = graphs().images[4];
    const QColor background = toQColor(state->settings.graphColour(BackgroundColour));
    // The points are the two outer corners, the pixel of the first dot at 61, 379, and one on the
    // plot's left edge, x = 60. Together they show that axes and dots are gone, not just the
    // margins.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(61, 379), QPoint(60, 200), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixelColor(p), background) << p.x() << "," << p.y();
    // Images never drawn are filled too, at the window's size, and save as such.
    QList<int> all;
    // Image numbers start at 1 and run up to and including GraphImageCount.
    for (int n = 1; n <= GraphImageCount; ++n) {
        all << n;
        const QImage &other = graphs().images[static_cast<size_t>(n)];
        EXPECT_EQ(other.pixelColor(0, 0), background) << n;
        EXPECT_EQ(other.pixelColor(other.width() - 1, other.height() - 1), background) << n;
    }
    // Expects each image to be reported once and in rising order.
    EXPECT_EQ(controls.changedImages, all);
    EXPECT_EQ(graphs().images[5].size(), controls.window);
    QTemporaryDir dir;
    prompts.fileNames = {dir.filePath("cleared")};
    // Image 26 was not painted in this test. It can be saved because clearing gave it a surface;
    // an image still without one produces no file.
    SaveGraphImage(program, 26);
    EXPECT_EQ(QImage(dir.filePath("cleared.bmp")).pixelColor(5, 5), background);
    EXPECT_EQ(store().khx(4, 0, 0).Voltage, 0.0f);
    EXPECT_EQ(store().StbResults[7].Voltage, 0.0f);
    // The flag survives clearing, so the read-outs show zeros afterwards instead of going blank.
    EXPECT_TRUE(graphs().isPainted(4));
}

// The plot starts at x = 60 and y = 80. Columns count from 1 at the left, rows from 1 at the
// bottom, so with dots of 5 pixels and bottom 380 the pointer at 66, 374 gives j = (66 - 61) / 5 +
// 1 = 2 and i = (379 - 374) / 5 + 1 = 2.
struct LocateCase {
    int x, y;
    bool painted;
    int dot;
    int rows;
    int bottom;
    // Row first, then column, both from 1; empty where no dot lies under the pointer.
    std::optional<std::pair<int, int>> ij;
};

void PrintTo(const LocateCase &c, std::ostream *os) {
    *os << "at " << c.x << " " << c.y << " dot " << c.dot << " rows " << c.rows
        << (c.painted ? "" : " unpainted");
}
class Locate : public ::testing::TestWithParam<LocateCase> {};
TEST_P(Locate, FindsDotUnderPointer) {
    const LocateCase c = GetParam();
    PointLocator l;
    l.painted = c.painted;
    // 200 columns after a left margin of 60, which gives 1060 for dots of 5 pixels.
    l.extent = {200 * c.dot + 60, c.bottom};
    l.rows = c.rows;
    l.DW = l.DH = c.dot;
    const auto point = LocateGraphPoint(l, c.x, c.y);
    // Must stop the test on a mismatch, because the branch below dereferences the expected pair.
    ASSERT_EQ(point.has_value(), c.ij.has_value()) << c.x << "," << c.y;
    if (point) {
        EXPECT_EQ(point->i, c.ij->first);
        EXPECT_EQ(point->j, c.ij->second);
    }
}
// The rows walk the borders: x = 60 is outside and 61 inside, 1060 inside and 1061 outside, y = 79
// outside and 80 inside, 379 inside and 380 outside. A dot size of 0 cannot be divided by and has
// to give no point.
INSTANTIATE_TEST_SUITE_P(
    Edges, Locate,
    ::testing::Values(LocateCase{61, 379, true, 5, 60, 380, std::pair{1, 1}},
                      LocateCase{60, 379, true, 5, 60, 380, {}}, LocateCase{61, 380, true, 5, 60, 380, {}},
                      LocateCase{1060, 80, true, 5, 60, 380, std::pair{60, 200}},
                      LocateCase{66, 374, true, 5, 60, 380, std::pair{2, 2}},
                      LocateCase{1061, 80, true, 5, 60, 380, {}}, LocateCase{61, 79, true, 5, 60, 380, {}},
                      LocateCase{61, 379, false, 5, 60, 380, {}},
                      LocateCase{61, 80, true, 5, 100, 580, std::pair{100, 1}},
                      LocateCase{60, 80, true, 0, 60, 80, {}}, LocateCase{60, 80, true, 0, 100, 80, {}}),
    korvane::test::RowName());

class Readouts : public GraphProgram {
protected:
    // Sets up read-outs without painting. The extents are those of dots 5 pixels wide and high,
    // for example 60 + 200 * 5 = 1060 and 80 + 60 * 5 = 380; the fan plot begins at x = 100, so
    // its right edge is 1100.
    Readouts() {
        for (int n = 1; n <= GraphImageCount; ++n)
            graphs().painted[static_cast<size_t>(n)] = true;
        graphs().KhxExtent = graphs().NoiseExtent = {1060, 380};
        graphs().PfcExtent = graphs().StbExtent = {1060, 580};
        graphs().FanExtent = {1100, 580};
    }
};

TEST_F(Readouts, CrossLoadPointAndBlank) {
    store().khx(4, 0, 0) = {12.1f, 3.5f};
    // The pixel 61, 379 is row 1, column 1, which is index 0, 0 in the store. The delta is taken
    // from 12 V: (12.1 - 12) / 12 = 0.833 %.
    GraphMouseMove(program, 4, 61, 379);
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: 12.100");
    EXPECT_EQ(label(names::Graph_KHX_CLabel), "Current, A: 3.500");
    EXPECT_EQ(label(names::Graph_KHX_DLabel), "Delta V, %: 0.833");
    // One pixel left of the first column: the value is dropped while the caption stays.
    GraphMouseMove(program, 4, 60, 379);
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: ");
    EXPECT_EQ(label(names::Graph_KHX_DLabel), "Delta V, %: ");
    graphs().painted[5] = false;
    // Clears the texts so the blank caption checked next has to come from this move and not from
    // the one before.
    controls.texts.clear();
    GraphMouseMove(program, 5, 61, 379);
    EXPECT_EQ(label(names::Graph_KHX_CLabel), "Current, A: ");
}

TEST_F(Readouts, SummaryMeansOverRailCountWithinTheRails) {
    // Fills all eight channels of the summary at row 60, column 200, the dot under 1060, 80.
    for (int ch = 4; ch <= 11; ++ch)
        store().khx(ch, 59, 199) = {12.0f, 1.0f};
    controls.texts[names::testEdit(4)] = "9";
    GraphMouseMove(program, 25, 1060, 80);
    // The voltages of the eight channels add up to 96, which is divided by the rail count: 96 / 9
    // = 10.667, and 96 / 2 = 48 further down. The current is a sum over as many channels as there
    // are rails, so 9 rails give 8 A and 2 rails give 2 A.
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: 10.667");
    EXPECT_EQ(label(names::Graph_KHX_CLabel), "Current, A: 8.000");
    controls.texts[names::testEdit(4)] = "2";
    GraphMouseMove(program, 25, 1060, 80);
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: 48.000");
    EXPECT_EQ(label(names::Graph_KHX_CLabel), "Current, A: 2.000");
    // A rail count far above the number of channels must not read past the eighth.
    EXPECT_EQ(SummaryReadout(store(), 59, 199, 65535).current, 8.0);
}

TEST_F(Readouts, SummaryRailBoxProblems) {
    controls.texts[names::Graph_KHX_VLabel] = "Voltage, V: 1.000";
    controls.texts[names::testEdit(4)] = "0";
    GraphMouseMove(program, 25, 66, 374);
    EXPECT_EQ(prompts.informations, QStringList{"12V Rails = 0"});
    // With zero rails the labels are left as they were, neither blanked nor recalculated.
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: 1.000");
    controls.texts[names::testEdit(4)] = "x";
    GraphMouseMove(program, 25, 66, 374);
    // Text that is no number is answered with the dot's position as an information, not as a
    // failure. The store is empty here, so the voltage is 0 and the delta (0 - 12) / 12 = -100 %.
    EXPECT_EQ(prompts.informations.last(), "i:=2 j=2");
    EXPECT_EQ(label(names::Graph_KHX_DLabel), "Delta V, %: -100.000");
    EXPECT_TRUE(prompts.failures.isEmpty());
}

// A box per pixel of mouse movement would bury the window: each message once per paint.
struct MessageCase {
    const char *rails; // text of "12V rails:"
    const char *message;
};

class SummaryMessages : public Readouts, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SummaryMessages, OncePerPaintOfTheSheet) {
    const MessageCase &c = GetParam();
    controls.texts["ATEdit4"] = c.rails;
    // Ten moves over two columns: x = 66 to 70 is column 2 and 71 to 75 is column 3. One message
    // is expected all the same, so the allowance does not depend on the dot.
    for (int x = 66; x < 76; ++x)
        GraphMouseMove(program, 25, x, 374);
    EXPECT_EQ(prompts.informations, QStringList{c.message});

    // Another sheet's read-outs have their own allowance; the summary's stays spent.
    GraphMouseMove(program, 4, 66, 374);
    GraphMouseMove(program, 25, 66, 374);
    EXPECT_EQ(prompts.informations.size(), 1);

    prompts.informations.clear();
    // A paint renews the allowance even when it is refused, as it is for both texts here.
    RunHandler(program, [&] { PaintKhxSummaryGraph(program); });
    graphs().painted[25] = true; // a refused paint leaves the earlier drawing under the pointer
    for (int x = 66; x < 76; ++x)
        GraphMouseMove(program, 25, x, 374);
    const QStringList once{c.message};
    // The paint itself says "12V Rails = 0", and that counts for the read-outs too.
    EXPECT_EQ(prompts.informations, once);
}

INSTANTIATE_TEST_SUITE_P(Readouts, SummaryMessages,
                         ::testing::Values(MessageCase{"0", "12V Rails = 0"}, MessageCase{"x", "i:=2 j=2"}));

TEST_F(Readouts, CurveAndNoiseGroups) {
    store().PfcResults[0] = {95, 80};
    store().FanTempResults[199] = {45.5f, 3000, 2500};
    store().noise(3, 0, 0) = 42;
    store().StbResults[1] = {5.05f, 2.0f};
    // A curve has one value per column, so the height merely has to lie inside the plot. The power
    // factor is stored in hundredths: 95 reads as 0.95.
    GraphMouseMove(program, 12, 61, 300);
    EXPECT_EQ(label(names::Graph_PFC_PLabel), "PFC: 0.95");
    EXPECT_EQ(label(names::Graph_PFC_ELabel), "Efficiency, %: 80");
    // Counted from the fan plot's own left edge: (1100 - 101) / 5 + 1 = 200, which is index 199.
    GraphMouseMove(program, 13, 1100, 81);
    EXPECT_EQ(label(names::Graph_FAN_F1Label), "FAN 1, RPM: 3000");
    EXPECT_EQ(label(names::Graph_FAN_F2Label), "FAN 2, RPM: 2500");
    EXPECT_EQ(label(names::Graph_FAN_TLabel), "Temp, °C: 45.50");
    // Image 16 shows noise channel 3, unlike the cross load images, whose numbers equal their
    // channels.
    GraphMouseMove(program, 16, 61, 379);
    EXPECT_EQ(label(names::Graph_Noise_NLabel), "Noise, mV: 42");
    GraphMouseMove(program, 26, 66, 500);
    EXPECT_EQ(label(names::STS_VLabel), "Voltage, V: 5.050");
    EXPECT_EQ(label(names::STS_CLabel), "Current, A: 2.000");
    EXPECT_EQ(label(names::STS_DLabel), "Delta V, %: 1.000");
    // One pixel below the bottom edge of 580, so the value is blanked.
    GraphMouseMove(program, 26, 66, 581);
    EXPECT_EQ(label(names::STS_VLabel), "Voltage, V: ");
}

TEST_F(Readouts, AfterClearGraphsShowZeros) {
    store().khx(2, 0, 0) = {5.1f, 1};
    ClearUnit(*state, controls);
    GraphMouseMove(program, 2, 61, 379);
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: 0.000");
    // A voltage of 0 lies 100 % below whatever voltage the channel should have.
    EXPECT_EQ(label(names::Graph_KHX_DLabel), "Delta V, %: -100.000");
}

TEST_F(Readouts, ZeroDotSizeBlanks) {
    state->settings.DotWidth = 0;
    GraphMouseMove(program, 4, 60, 379);
    // The label has to be written even though no column can be worked out from a width of 0; an
    // untouched label would read back without its caption.
    EXPECT_EQ(label(names::Graph_KHX_VLabel), "Voltage, V: ");
}

// The rule behind the rows: the filter decides the format, and its extension is added unless the
// name already contains it, in lower case and at any place. So "x.bmp.old" stays as it is, "a.BMP"
// gains ".bmp", and "a.bmp" saved as PNG becomes "a.bmp.png".
struct NameCase {
    const char *chosen;
    const char *filter;
    const char *written;
    bool png;
};

void PrintTo(const NameCase &c, std::ostream *os) {
    *os << c.chosen << " as " << c.filter;
}
class ImageNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(ImageNames, ExtensionAddedWhenMissing) {
    const auto [name, png] = ImageFileName(GetParam().chosen, GetParam().filter);
    EXPECT_EQ(name, GetParam().written);
    EXPECT_EQ(png, GetParam().png);
}
INSTANTIATE_TEST_SUITE_P(Rules, ImageNames,
                         ::testing::Values(NameCase{"a", "Bitmap files (*.bmp)", "a.bmp", false},
                                           NameCase{"a.bmp", "Bitmap files (*.bmp)", "a.bmp", false},
                                           NameCase{"a.BMP", "Bitmap files (*.bmp)", "a.BMP.bmp", false},
                                           NameCase{"x.bmp.old", "Bitmap files (*.bmp)", "x.bmp.old", false},
                                           NameCase{"a", "PNG files (*.png)", "a.png", true},
                                           NameCase{"a.png", "PNG files (*.png)", "a.png", true},
                                           NameCase{"a.bmp", "PNG files (*.png)", "a.bmp.png", true}),
                         korvane::test::RowName());

TEST_F(GraphProgram, SaveImageWritesBitmapThatReadsBack) {
    QTemporaryDir dir;
    PaintKhxGraph(program, 4);
    // The button is given the sheet control and takes the image number from the visible sheet's
    // tag, so the tag decides which graph is saved.
    controls.sheetTags[names::KHX_GPC] = 4;
    prompts.fileNames = {dir.filePath("graph")};
    SaveImageButton(program, names::KHX_GPC);
    EXPECT_EQ(prompts.fileDialogs, QStringList{"save Bitmap files (*.bmp);;PNG files (*.png) "});
    // No filter was selected, so the bitmap extension is added; the name is remembered with it.
    EXPECT_EQ(state->lastImageFileName, dir.filePath("graph.bmp"));
    const QImage back(dir.filePath("graph.bmp"), "BMP");
    ASSERT_FALSE(back.isNull());
    // Both sides are brought to one pixel format, because an image read from a file may use
    // another one than the surface it was saved from.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              graphs().images[4].convertToFormat(QImage::Format_RGB32));

    prompts.fileNames = {dir.filePath("graph2")};
    prompts.selectedFilter = "PNG files (*.png)";
    SaveGraphImage(program, 4);
    EXPECT_EQ(QImage(dir.filePath("graph2.png"), "PNG").convertToFormat(QImage::Format_RGB32),
              graphs().images[4].convertToFormat(QImage::Format_RGB32));
}

TEST_F(GraphProgram, SaveImageCancelledNeverDrawnOrUnwritable) {
    QTemporaryDir dir;
    // A null name is what a cancelled dialog returns.
    prompts.fileNames = {QString()};
    SaveGraphImage(program, 4);
    EXPECT_TRUE(state->lastImageFileName.isEmpty());
    prompts.fileNames = {dir.filePath("empty")};
    // Image 9 has no surface yet, so choosing a name leaves no file behind.
    SaveGraphImage(program, 9);
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.bmp")));

    PaintKhxGraph(program, 9);
    prompts.fileNames = {dir.filePath("missing/folder/x")};
    // The folder does not exist, so the file cannot be created and the error has to reach the
    // operator.
    RunHandler(program, [&] { SaveGraphImage(program, 9); });
    ASSERT_EQ(prompts.failures.size(), 1);
    EXPECT_TRUE(prompts.failures[0].startsWith("Cannot create file")) << prompts.failures[0].toStdString();
}

} // namespace

namespace {

// The final name, extension added, is what the overwrite question is about.
TEST_F(GraphProgram, SaveImageAsksBeforeReplacingAnExistingFile) {
    QTemporaryDir dir;
    PaintKhxGraph(program, 4);
    // Both possible targets exist beforehand, so each save below has to ask.
    for (const char *existing : {"graph.bmp", "graph.png"}) {
        QFile old(dir.filePath(existing));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto contents = [&](const char *name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The second, null name cancels the dialog that comes back after "No"; it is what ends the
    // save.
    prompts.fileNames = {dir.filePath("graph"), QString()};
    prompts.answers = {false};
    SaveGraphImage(program, 4);
    EXPECT_EQ(prompts.questions,
              QStringList{"Confirm Save As: graph.bmp already exists.\nDo you want to replace it?"});
    EXPECT_EQ(prompts.fileDialogs.size(), 2); // "No" shows the dialog again
    EXPECT_EQ(contents("graph.bmp"), "old");

    prompts.fileNames = {dir.filePath("graph")};
    prompts.selectedFilter = "PNG files (*.png)";
    prompts.answers = {true};
    SaveGraphImage(program, 4);
    // The question names graph.png though "graph" was chosen, because the PNG filter is now
    // selected.
    EXPECT_EQ(prompts.questions.value(1),
              "Confirm Save As: graph.png already exists.\nDo you want to replace it?");
    EXPECT_FALSE(QImage(dir.filePath("graph.png"), "PNG").isNull());

    // Replaced whole, never written into: another name of the old file keeps the old bytes,
    // as the old file itself would after a write that failed half way.
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("graph.bmp")).constData(),
                     QFile::encodeName(dir.filePath("kept.bmp")).constData()),
              0);
    prompts.fileNames = {dir.filePath("graph")};
    prompts.selectedFilter.clear();
    prompts.answers = {true};
    SaveGraphImage(program, 4);
    // The new bitmap is under the old name while the hard link still reaches the old bytes.
    // Writing into the existing file would have changed both names at once.
    EXPECT_FALSE(QImage(dir.filePath("graph.bmp"), "BMP").isNull());
    EXPECT_EQ(contents("kept.bmp"), "old");
}

} // namespace
