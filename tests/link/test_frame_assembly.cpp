/*
 * Checks how bytes from the stand become frames and how a frame is read. Chunks are fed to the
 * assembler, which hands each finished frame to a callback in order and leaves unfinished text in
 * a buffer the caller owns, where the next chunk is joined to it. The frame reader then finds the
 * tag and the numbered fields in one such frame. Two tables hold the plain cases; separate tests
 * cover the size limit, a callback that feeds again and one that throws.
 */
#include "link/FrameAssembler.h"
#include "link/StandFrame.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct AssemblyCase {
    const char *why;
    QByteArrayList chunks;
    QByteArrayList frames;
    QByteArray pending;
};

// Found by GoogleTest through the argument's type, so a failing row is shown by its description
// instead of raw bytes.
void PrintTo(const AssemblyCase &c, std::ostream *os) {
    *os << c.why;
}

QByteArrayList assemble(const QByteArrayList &chunks, QByteArray &pending) {
    QByteArrayList frames;
    FrameAssembler assembler(pending);
    for (const QByteArray &chunk : chunks)
        assembler.feed(chunk, [&](QByteArrayView frame) { frames << frame.toByteArray(); });
    return frames;
}

} // namespace

class FrameAssemblyTable : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(FrameAssemblyTable, CutsFramesAndKeepsTheRest) {
    const AssemblyCase &c = GetParam();
    QByteArray pending;
    EXPECT_EQ(assemble(c.chunks, pending), c.frames) << c.why;
    EXPECT_EQ(pending, c.pending) << c.why;
}

// What happens to noise depends on where it stands. Before the first frame of a feed it is
// dropped, even if it had waited: "zz" pending and then "!FAN;1;2;#" gives a clean frame. Between
// two frames of one chunk it stays at the front of the second, so "!A;#xx!B;#" gives "!A;#" and
// "xx!B;#".
INSTANTIATE_TEST_SUITE_P(
    Chunks, FrameAssemblyTable,
    ::testing::Values(
        AssemblyCase{"split frame is joined", {"!RE", "P;ok;#"}, {"!REP;ok;#"}, ""},
        AssemblyCase{"two frames in one chunk, in order",
                     {"!VC;0;3.30;1.0;5;100;#!VC;1;5.01;2.0;4;100;#"},
                     {"!VC;0;3.30;1.0;5;100;#", "!VC;1;5.01;2.0;4;100;#"},
                     ""},
        AssemblyCase{"leading noise dropped", {"zz!ERR;0;#"}, {"!ERR;0;#"}, ""},
        AssemblyCase{"trailing noise waits, then dropped before the next frame",
                     {"!ERR;0;#zz", "!FAN;1;2;#"},
                     {"!ERR;0;#", "!FAN;1;2;#"},
                     ""},
        AssemblyCase{"trailing noise alone stays pending", {"!ERR;0;#zz"}, {"!ERR;0;#"}, "zz"},
        AssemblyCase{"no start character: nothing cut", {"abc#"}, {}, "abc#"},
        AssemblyCase{"a leading # never ends a frame", {"#!TF;5;#"}, {"!TF;5;#"}, ""},
        AssemblyCase{"# right after a frame starts the next one", {"!A;##!B;#"}, {"!A;#", "#!B;#"}, ""},
        AssemblyCase{"text between frames starts the next frame", {"!A;#xx!B;#"}, {"!A;#", "xx!B;#"}, ""},
        AssemblyCase{"unfinished frame waits", {"!VC;0;3.3"}, {}, "!VC;0;3.3"},
        AssemblyCase{
            "NUL bytes are ordinary bytes", {QByteArray("!E\0R;#", 6)}, {QByteArray("!E\0R;#", 6)}, ""},
        AssemblyCase{"empty chunk changes nothing", {"!A", "", ";#"}, {"!A;#"}, ""},
        AssemblyCase{"# right after ! ends a two-character frame", {"!#"}, {"!#"}, ""}),
    korvane::test::RowName());

TEST(FrameAssembly, PendingTextIsBounded) {
    QByteArray pending;
    FrameAssembler assembler(pending);
    const QByteArray garbage(1024 * 1024, 'x');
    for (int i = 0; i < 4; ++i)
        assembler.feed(garbage, [](QByteArrayView) { FAIL(); });
    EXPECT_LE(pending.size(), FrameAssembler::PendingLimit);

    // Past the limit only the last frame start is kept, so a real frame still gets through.
    assembler.feed("!" + QByteArray(100 * 1024, 'y') + "!ERR;", [](QByteArrayView) { FAIL(); });
    EXPECT_EQ(pending, "!ERR;");
    QByteArrayList frames;
    assembler.feed("0;#", [&](QByteArrayView f) { frames << f.toByteArray(); });
    EXPECT_EQ(frames, QByteArrayList{"!ERR;0;#"});
}

TEST(FrameAssembly, ReentryFromAFrameHandlerWorksOnItsOwnText) {
    QByteArray pending = "!VC;0;3.3";
    FrameAssembler assembler(pending);
    QByteArrayList frames;
    bool reentered = false;
    // A named std::function, because the handler has to pass itself to the inner feed.
    std::function<void(QByteArrayView)> onFrame = [&](QByteArrayView frame) {
        frames << frame.toByteArray();
        // Without this flag the frame cut by the inner feed would start another feed, and so on
        // without end.
        if (!reentered) {
            reentered = true;
            // The pending text was taken out before this frame was handed over.
            EXPECT_TRUE(pending.isEmpty());
            assembler.feed("!REP;x;#!PART", onFrame);
        }
    };
    assembler.feed(";1;1;1;#!FAN;1;2;#!TAIL", onFrame);
    // The inner feed finishes within the first callback, so its frame comes before !FAN, which the
    // outer feed had yet to cut.
    EXPECT_EQ(frames, (QByteArrayList{"!VC;0;3.3;1;1;1;#", "!REP;x;#", "!FAN;1;2;#"}));
    // Both unfinished tails survive, the outer one first.
    EXPECT_EQ(pending, "!TAIL!PART");
}

TEST(FrameAssembly, AThrowingHandlerDropsTheRestOfTheChunk) {
    QByteArray pending;
    FrameAssembler assembler(pending);
    QByteArrayList frames;
    EXPECT_THROW(assembler.feed("!A;#!B;#!C",
                                [&](QByteArrayView f) {
                                    frames << f.toByteArray();
                                    if (f == "!A;#") throw std::runtime_error("conversion");
                                }),
                 std::runtime_error);
    EXPECT_EQ(frames, QByteArrayList{"!A;#"});
    // The text was taken out of pending before the first callback, and the exception skips putting
    // the tail back. Both "!B;#" and "!C" are lost, and the next feed starts empty.
    EXPECT_TRUE(pending.isEmpty());
}

// Fields count from 1, after the tag. A field is closed when a semicolon ends it.
struct FieldCase {
    const char *frame;
    const char *tag;
    int k;
    const char *field;
    bool closed;
};

void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.frame << " field " << c.k;
}

class StandFrameTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(StandFrameTable, ReadsTagAndFields) {
    const FieldCase &c = GetParam();
    const StandFrame f{QByteArrayView(c.frame)};
    EXPECT_EQ(f.tag(), QByteArrayView(c.tag)) << c.frame;
    EXPECT_EQ(f.field(c.k), QByteArrayView(c.field)) << c.frame;
    EXPECT_EQ(f.isClosed(c.k), c.closed) << c.frame;
}

// An unclosed field reads as empty even when it has text: field 2 of "!FAN;1200;1300#" gives ""
// and not 1300, so a cut-off number is not taken for a value. Field 1 of "!ERR;;#" is empty too,
// but closed, and only isClosed() tells the two apart.
INSTANTIATE_TEST_SUITE_P(Frames, StandFrameTable,
                         ::testing::Values(FieldCase{"!AT;#", "!AT", 1, "", false},
                                           FieldCase{"!AT#", "!AT", 1, "", false},
                                           FieldCase{"!AT;x;#", "!AT", 1, "x", true},
                                           FieldCase{"!FAN;1200;1300#", "!FAN", 2, "", false},
                                           FieldCase{"!FAN;1200;1300#", "!FAN", 1, "1200", true},
                                           FieldCase{"!ERR;;#", "!ERR", 1, "", true},
                                           FieldCase{"!VC;11;11.95;#", "!VC", 2, "11.95", true},
                                           FieldCase{"!VC;0#", "!VC", 1, "", false}),
                         korvane::test::RowName());

TEST(StandFrame, FrameWithoutStartHasNoTag) {
    // The assembler can hand over such a frame when noise stands between two others, so callers
    // need a way to recognise it.
    EXPECT_FALSE(StandFrame("xx!B;#").hasTag());
    EXPECT_TRUE(StandFrame("!GV;#").hasTag());
}
