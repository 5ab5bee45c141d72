/*
 * Exercises saving and loading of result data through the program's own actions, with real files
 * in a temporary folder. The fixture fills the store and the PSU record and queues the answers the
 * dialogs will give; the tests then read the files back directly. One test compares a saved file
 * with bytes built here by hand, while later ones take serialiseDataFile as their reference and so
 * rest on that first comparison. Names and answers must be queued before the action runs, because
 * a dialog that finds no queued name counts as cancelled.
 */
#include "core/ControlNames.h"
#include "operations/results/DataFile.h"
#include "operations/results/RandomResults.h"
#include "support/ProgramHarness.h"
#include "support/UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

using namespace korvane;

namespace {

// Expected bytes written the long way, independently of the code under test.
class ExpectedBytes {
public:
    void u8(unsigned v) { bytes.append(char(v & 0xFF)); }
    // Low byte first: 300 (0x012C) is written as 2C 01.
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    // Takes the float's bit pattern through memcpy and writes it low half first, so the expected
    // bytes are little-endian whatever the host is.
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u16(v & 0xFFFF), u16(v >> 16);
    }
    // A text field has a fixed 31 bytes: the length, then the characters padded with zeros to 30.
    // Callers must pass text that is already cut to 30 characters and converted to single bytes.
    void text(const QByteArray &latin1) {
        u8(unsigned(latin1.size()));
        bytes += latin1;
        bytes += QByteArray(30 - latin1.size(), '\0');
    }
    QByteArray bytes;
};

// The order of these loops is the file format: cross-load, noise, PFC, fans, PSU record, +5Vstb.
// The texts come in as finished bytes rather than from psu, so that the expected cutting and
// character conversion are spelled out by the test and not computed by the code it checks.
QByteArray expectedFile(const TestResultStore &s, const QList<QByteArray> &texts, const PsuProperties &psu) {
    ExpectedBytes e;
    for (int ch = 1; ch <= ChannelCount; ++ch)
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c)
                e.f32(s.khx(ch, r, c).Voltage), e.f32(s.khx(ch, r, c).Current);
    for (int ch = 1; ch <= ChannelCount; ++ch)
        for (int r = 0; r < GridRows; ++r)
            for (int c = 0; c < GridColumns; ++c)
                e.u16(s.noise(ch, r, c));
    for (const PfcPoint &p : s.PfcResults)
        e.u8(p.PowerFactor), e.u8(p.Efficiency);
    for (const FanTempPoint &p : s.FanTempResults)
        e.f32(p.Temperature), e.u16(p.Fan1Rpm), e.u16(p.Fan2Rpm);
    for (const QByteArray &t : texts)
        e.text(t);
    e.u16(psu.Power);
    for (uint8_t b : psu.unused)
        e.u8(b);
    for (uint16_t m : psu.MaxCurrent)
        e.u16(m);
    for (const StbPoint &p : s.StbResults)
        e.f32(p.Voltage), e.f32(p.Current);
    return e.bytes;
}

// A file that cannot be opened reads as empty, so a comparison with non-empty expected bytes still
// fails for a missing file.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERTs leave this helper alone, not the calling test, which runs on with the failure
// recorded. Opening with WriteOnly truncates whatever the file held.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DataFile : public ::testing::Test {
protected:
    // The record holds values that do not survive a save unchanged: characters outside the code
    // page, a model name of 40 characters for a field of 30, and a current of 300 that needs more
    // than one byte.
    DataFile() {
        MersenneRandom random(42);
        FillRandomResults(h.state->store, random);
        PsuProperties &psu = h.state->psu;
        psu.Vendor = QStringLiteral("Kr\u00e4ft\u2122"); // the trade mark sign is outside Latin-1
        psu.Code = QStringLiteral("\u20ac\u03a9");       // the euro sign is in the code page, omega is not
        psu.Model = QStringLiteral("M").repeated(40);
        psu.SN = QStringLiteral("SN-0042");
        psu.Power = 650;
        psu.unused = {1, 2, 3, 4, 5, 0xFF};
        psu.MaxCurrent = {20, 25, 3, 40, 41, 42, 43, 44, 45, 46, 300};
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Queues the full path as the save dialog's answer, then runs the action. The name is passed
    // as typed, so the file may end up with .dat added.
    void save(const QString &name) {
        h.prompts.fileNames.push_back(path(name));
        SaveDataFile(h.program);
    }
    void load(const QString &name) {
        h.prompts.fileNames.push_back(path(name));
        LoadDataFile(h.program);
    }

    QTemporaryDir dir;
    test::ProgramHarness h;
};

TEST_F(DataFile, SaveWritesTheLayoutByteForByte) {
    save("golden.dat");
    // In the model's order: vendor, model, code, serial number. The vendor literal is split
    // because a hex escape takes in following hex digits, and the f of "ft" would otherwise join
    // \xe4. The trade mark sign becomes 0x99, the euro sign 0x80, and omega, which has no code, a
    // question mark.
    const QByteArray expected = expectedFile(h.state->store,
                                             {"Kr\xe4"
                                              "ft\x99",
                                              QByteArray(30, 'M'), "\x80?", "SN-0042"},
                                             h.state->psu);
    // With 11 channels of 12000 points: 1056000 bytes of cross-load, 264000 of noise, 400 of PFC
    // and 1600 of fan points make 1322000. The PSU record adds 124 + 2 + 6 + 22 = 154, and +5Vstb
    // 200 * 8 = 1600.
    ASSERT_EQ(expected.size(), 1323754);
    const QByteArray written = readAll(path("golden.dat"));
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected)
        << "first difference at "
        << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
    // The currents start 132 bytes into the PSU record, after four texts of 31 bytes, the power
    // and six single bytes. The explicit length keeps the zero byte, at which a plain literal
    // would end.
    EXPECT_EQ(written.mid(1322000 + 132, 2), QByteArray("\x14\x00", 2)); // MaxCurrent1
    EXPECT_EQ(h.prompts.informations, QStringList{"Data successfully saved."});
    EXPECT_EQ(h.prompts.fileDialogs, QStringList{"save Data files (*.dat) "});
    EXPECT_EQ(h.state->lastDataFileName, path("golden.dat"));
}

TEST_F(DataFile, LoadRestoresEverythingAndResaveIsIdentical) {
    save("a.dat");
    const QByteArray first = readAll(path("a.dat"));
    // Results and PSU record are both wiped first, so whatever matches below came from the file.
    ClearResults(h.state->store);
    h.state->psu = defaultPsuProperties();
    load("a.dat");
    EXPECT_TRUE(h.prompts.errors.isEmpty());
    EXPECT_EQ(h.state->psu.Vendor, QStringLiteral("Kr\u00e4ft\u2122"));
    // Omega was lost in the save and comes back as a question mark, just as the model comes back
    // with 30 characters. Both are stable from then on, which is why the second save can equal the
    // first.
    EXPECT_EQ(h.state->psu.Code, QStringLiteral("\u20ac?"));
    EXPECT_EQ(h.state->psu.Model, QStringLiteral("M").repeated(30));
    EXPECT_EQ(h.state->psu.Power, 650);
    EXPECT_EQ(h.state->psu.unused, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 0xFF}));
    EXPECT_EQ(h.state->psu.maxCurrent(11), 300);
    save("b.dat");
    EXPECT_TRUE(readAll(path("b.dat")) == first);
    // Entry 0 is the save's dialog, entry 1 the load's. It starts from the file saved last, where
    // the first save had no name to offer.
    EXPECT_EQ(h.prompts.fileDialogs.at(1), "open Data files (*.dat) " + path("a.dat"));
}

TEST_F(DataFile, FreshStoreSavesZeroBlocks) {
    ClearResults(h.state->store);
    save("empty");
    const QByteArray bytes = readAll(path("empty.dat"));
    ASSERT_EQ(bytes.size(), 1323754);
    // The 154 bytes between the two checked ranges are the PSU record, which ClearResults leaves
    // filled.
    EXPECT_EQ(bytes.left(1322000).count('\0'), 1322000);
    EXPECT_EQ(bytes.mid(1322154).count('\0'), 1600);
}

TEST(DataFileName, DatIsAppendedUnlessContained) {
    // The test is for ".dat" anywhere in the name and is case-sensitive: "a.data" contains it and
    // stays, "run.DAT" does not and gets it added. An empty name stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"run", "run.dat"},
        {"run.DAT", "run.DAT.dat"},
        {"run.dat", "run.dat"},
        {"run.dat.bak", "run.dat.bak"},
        {"", ""},
        {"a.data", "a.data"},
    };
    for (const auto &[chosen, used] : cases)
        EXPECT_EQ(withDataExtension(chosen), used) << chosen;
}

TEST_F(DataFile, CancelledDialogsDoNothing) {
    SaveDataFile(h.program);
    LoadDataFile(h.program);
    EXPECT_TRUE(h.prompts.informations.isEmpty());
    EXPECT_TRUE(h.prompts.errors.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

struct OverwriteCase {
    const char *why;
    const char *existing;            // file already in the folder, or ""
    std::vector<const char *> typed; // names typed into successive dialogs
    std::deque<bool> answers;        // to the program's overwrite question
    const char *written;             // file that holds the data afterwards, or ""
    // How often the program is expected to ask; a second name that is still free adds no question.
    int questions;
};

class SaveOverwrite : public DataFile, public ::testing::WithParamInterface<OverwriteCase> {};

// The program decides the final name, extension added, and asks about that one itself: a native
// dialog cannot know the extension added after it.
TEST_P(SaveOverwrite, AsksBeforeReplacingTheFinalName) {
    const OverwriteCase &c = GetParam();
    if (*c.existing) writeAll(path(c.existing), "old contents");
    for (const char *name : c.typed)
        h.prompts.fileNames.push_back(path(name));
    h.prompts.answers = c.answers;
    SaveDataFile(h.program);
    EXPECT_EQ(h.prompts.questions.size(), c.questions) << c.why;
    // Guards first(), which must not be called on an empty list.
    if (c.questions > 0) {
        EXPECT_EQ(
            h.prompts.questions.first(),
            QStringLiteral("Confirm Save As: %1 already exists.\nDo you want to replace it?").arg(c.existing))
            << c.why;
    }
    if (*c.written) {
        EXPECT_EQ(readAll(path(c.written)), serialiseDataFile(h.state->store, h.state->psu)) << c.why;
        EXPECT_EQ(h.state->lastDataFileName, path(c.written)) << c.why;
    }
    // Applies also when nothing was written: an empty name differs from the existing one, so a
    // refused overwrite must leave the old contents.
    if (*c.existing && std::strcmp(c.existing, c.written) != 0) {
        EXPECT_EQ(readAll(path(c.existing)), "old contents") << c.why;
    }
}

// In the fourth case "x" becomes x.dat, which exists, and the answer is No. The dialog opens
// again, "y" becomes y.dat, which is free, and the data goes there after a single question.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveOverwrite,
    ::testing::Values(
        OverwriteCase{"new name", "", {"x"}, {}, "x.dat", 0},
        OverwriteCase{"existing final name, No, dialog cancelled", "x.dat", {"x"}, {false}, "", 1},
        OverwriteCase{"existing final name, Yes", "x.dat", {"x"}, {true}, "x.dat", 1},
        OverwriteCase{"existing final name, No, another name", "x.dat", {"x", "y"}, {false}, "y.dat", 1},
        OverwriteCase{"upper-case extension gets .dat", "x.DAT.dat", {"x.DAT"}, {true}, "x.DAT.dat", 1},
        OverwriteCase{"typed with its extension, Yes", "x.dat", {"x.dat"}, {true}, "x.dat", 1},
        OverwriteCase{"typed with its extension, No, dialog cancelled", "x.dat", {"x.dat"}, {false}, "", 1}));

// A short or missing file changes nothing: not the store, not the PSU record, not the graphs.
class FailedLoad : public DataFile, public ::testing::WithParamInterface<qsizetype> {
protected:
    // Taking references keeps the arrays whole, so sizeof covers the complete block and not a
    // pointer.
    static bool same(const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; }
};

TEST_P(FailedLoad, ChangesNothingAndSaysSo) {
    save("full.dat");
    // The parameter is the length to keep. 100000 ends inside the cross-load block, 1322154 right
    // after the PSU record with the +5Vstb block absent, and DataFileSize - 1 lacks a single byte.
    if (GetParam() >= 0) writeAll(path("short.dat"), readAll(path("full.dat")).left(GetParam()));
    MersenneRandom other(7);
    // Another seed than the fixture's, so the store differs from the file and a partly applied
    // load would show.
    FillRandomResults(h.state->store, other);
    h.state->psu = defaultPsuProperties();
    h.state->psu.Vendor = QStringLiteral("Before");
    // On the heap, as the store holds more than a megabyte.
    const auto before = std::make_unique<TestResultStore>(h.state->store);
    // The first sheet of the KHX page is shown, so a repaint would draw image 1.
    h.controls.indexes[names::PC] = 1;
    h.controls.sheetTags[names::KHX_GPC] = 1;

    load("short.dat");
    EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while loading data!"});
    const TestResultStore &store = h.state->store;
    EXPECT_TRUE(same(store.KhxResults, before->KhxResults));
    EXPECT_TRUE(same(store.NoiseResults, before->NoiseResults));
    EXPECT_TRUE(same(store.PfcResults, before->PfcResults));
    EXPECT_TRUE(same(store.FanTempResults, before->FanTempResults));
    EXPECT_TRUE(same(store.StbResults, before->StbResults));
    EXPECT_EQ(h.state->psu.Vendor, "Before");
    EXPECT_EQ(h.state->psu.MaxCurrent, defaultMaxCurrents());
    EXPECT_TRUE(h.controls.changedImages.isEmpty());

    // The same page after a good load is redrawn.
    load("full.dat");
    // Proves that the empty list above came from the failed load and not from a page that would
    // never be redrawn.
    EXPECT_EQ(h.controls.changedImages, QList<int>{1});
    EXPECT_EQ(h.state->psu.SN, "SN-0042");
}

// -1: no file of that name at all.
INSTANTIATE_TEST_SUITE_P(Sizes, FailedLoad,
                         ::testing::Values(qsizetype{-1}, qsizetype{0}, qsizetype{100000}, qsizetype{1322154},
                                           DataFileSize - 1));

TEST_F(DataFile, LongerFileLoads) {
    save("full.dat");
    // Bytes after the fixed size are ignored, not treated as damage.
    writeAll(path("long.dat"), readAll(path("full.dat")) + "trailing bytes");
    ClearResults(h.state->store);
    load("long.dat");
    EXPECT_TRUE(h.prompts.errors.isEmpty());
    EXPECT_EQ(serialiseDataFile(h.state->store, h.state->psu), readAll(path("full.dat")));
}

struct SaveAccessCase {
    const char *why;
    unsigned folderMode, fileMode;
    bool saved;
};

class SaveAccess : public DataFile, public ::testing::WithParamInterface<SaveAccessCase> {};

// Run as an unprivileged user, so the permission bits really hold.
TEST_P(SaveAccess, WritesWhereTheFileCanBeWrittenAndOtherwiseLeavesIt) {
    const SaveAccessCase &c = GetParam();
    writeAll(path("old.dat"), "old contents");
    ASSERT_TRUE(test::setMode(path("old.dat"), c.fileMode));
    ASSERT_TRUE(test::setMode(dir.path(), c.folderMode));
    {
        // Confined to this block, so that the modes are put back and the files read after it has
        // gone out of scope.
        test::UnprivilegedFiles nobody;
        ASSERT_TRUE(nobody.active()) << "cannot drop to an unprivileged user here";
        // Confirms that the permission bits take effect before the save is judged: 0555 & 0222 is
        // 0, so creating a file must fail there.
        ASSERT_EQ(test::canCreateIn(dir.path()), (c.folderMode & 0222) != 0) << c.why;
        h.prompts.answers = {true}; // replace it
        save("old.dat");
    }
    // Restores access so that the old file can be read below and the temporary folder removed.
    test::setMode(dir.path(), 0700);
    test::setMode(path("old.dat"), 0600);
    if (c.saved) {
        EXPECT_EQ(h.prompts.informations, QStringList{"Data successfully saved."}) << c.why;
        EXPECT_EQ(readAll(path("old.dat")), serialiseDataFile(h.state->store, h.state->psu)) << c.why;
    } else {
        EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while saving data!"}) << c.why;
        EXPECT_TRUE(h.prompts.informations.isEmpty());
        EXPECT_EQ(readAll(path("old.dat")), "old contents") << c.why;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.dat"}) << c.why; // no stray temporary
}

// Replacing a file by renaming needs write permission on the folder alone, so the third case shows
// that a read-only file is refused even where a rename could succeed.
INSTANTIATE_TEST_SUITE_P(
    Permissions, SaveAccess,
    ::testing::Values(SaveAccessCase{"all writable", 0777, 0666, true},
                      SaveAccessCase{"read-only folder, writable file: written in place", 0555, 0666, true},
                      SaveAccessCase{"read-only file in a writable folder", 0777, 0444, false},
                      SaveAccessCase{"read-only folder and file", 0555, 0444, false}));

} // namespace
