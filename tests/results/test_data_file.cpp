#include "results/DataFile.h"
#include "results/RandomResults.h"
#include "support/ProgramHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace korvane;

namespace {

// Expected bytes written the long way, independently of the code under test.
class ExpectedBytes {
public:
    void u8(unsigned v) { bytes.append(char(v & 0xFF)); }
    void u16(unsigned v) { u8(v), u8(v >> 8); }
    void f32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        u16(v & 0xFFFF), u16(v >> 16);
    }
    void text(const QByteArray &latin1) {
        u8(unsigned(latin1.size()));
        bytes += latin1;
        bytes += QByteArray(30 - latin1.size(), '\0');
    }
    QByteArray bytes;
};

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

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DataFile : public ::testing::Test {
protected:
    DataFile() {
        MersenneRandom random(42);
        FillRandomResults(h.state->store, random);
        PsuProperties &psu = h.state->psu;
        psu.Vendor = QStringLiteral("Kr\u00e4ft\u2122"); // the trade mark sign is outside Latin-1
        psu.Model = QStringLiteral("M").repeated(40);
        psu.Code = QString();
        psu.SN = QStringLiteral("SN-0042");
        psu.Power = 650;
        psu.unused = {1, 2, 3, 4, 5, 0xFF};
        psu.MaxCurrent = {20, 25, 3, 40, 41, 42, 43, 44, 45, 46, 300};
    }
    QString path(const QString &name) const { return dir.filePath(name); }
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
    const QByteArray expected = expectedFile(h.state->store,
                                             {"Kr\xe4"
                                              "ft?",
                                              QByteArray(30, 'M'), "", "SN-0042"},
                                             h.state->psu);
    ASSERT_EQ(expected.size(), 1323754);
    const QByteArray written = readAll(path("golden.dat"));
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected)
        << "first difference at "
        << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
    EXPECT_EQ(written.mid(1322000 + 132, 2), QByteArray("\x14\x00", 2)); // MaxCurrent1
    EXPECT_EQ(h.prompts.informations, QStringList{"Data successfully saved."});
    EXPECT_EQ(h.prompts.fileDialogs, QStringList{"save Data files (*.dat) "});
    EXPECT_EQ(h.state->lastDataFileName, path("golden.dat"));
}

TEST_F(DataFile, LoadRestoresEverythingAndResaveIsIdentical) {
    save("a.dat");
    const QByteArray first = readAll(path("a.dat"));
    ClearResults(h.state->store);
    h.state->psu = defaultPsuProperties();
    load("a.dat");
    EXPECT_TRUE(h.prompts.errors.isEmpty());
    EXPECT_EQ(h.state->psu.Vendor, QStringLiteral("Kr\u00e4ft?"));
    EXPECT_EQ(h.state->psu.Model, QStringLiteral("M").repeated(30));
    EXPECT_EQ(h.state->psu.Power, 650);
    EXPECT_EQ(h.state->psu.unused, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 0xFF}));
    EXPECT_EQ(h.state->psu.maxCurrent(11), 300);
    save("b.dat");
    EXPECT_TRUE(readAll(path("b.dat")) == first);
    EXPECT_EQ(h.prompts.fileDialogs.at(1), "open Data files (*.dat) " + path("a.dat"));
}

TEST_F(DataFile, FreshStoreSavesZeroBlocks) {
    ClearResults(h.state->store);
    save("empty");
    const QByteArray bytes = readAll(path("empty.dat"));
    ASSERT_EQ(bytes.size(), 1323754);
    EXPECT_EQ(bytes.left(1322000).count('\0'), 1322000);
    EXPECT_EQ(bytes.mid(1322154).count('\0'), 1600);
}

TEST(DataFileName, DatIsAppendedUnlessContained) {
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

// A short file: the blocks read completely are taken, everything after keeps its value.
class TruncatedLoad : public DataFile {
protected:
    void loadPrefix(qsizetype size) {
        save("full.dat");
        writeAll(path("short.dat"), readAll(path("full.dat")).left(size));
        saved = std::make_unique<TestResultStore>(h.state->store);
        savedPsu = h.state->psu;
        MersenneRandom other(7);
        FillRandomResults(h.state->store, other);
        h.state->psu = defaultPsuProperties();
        before = std::make_unique<TestResultStore>(h.state->store);
        load("short.dat");
    }
    static bool same(const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; }

    std::unique_ptr<TestResultStore> saved, before;
    PsuProperties savedPsu;
};

TEST_F(TruncatedLoad, HundredThousandBytesReplaceChannelOneOnly) {
    loadPrefix(100000);
    EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while loading data!"});
    EXPECT_TRUE(same(h.state->store.KhxResults[0], saved->KhxResults[0]));
    EXPECT_TRUE(same(h.state->store.KhxResults[1], before->KhxResults[1]));
    EXPECT_FALSE(same(h.state->store.KhxResults[1], saved->KhxResults[1]));
    EXPECT_TRUE(same(h.state->store.NoiseResults, before->NoiseResults));
    EXPECT_TRUE(same(h.state->store.StbResults, before->StbResults));
    EXPECT_EQ(h.state->psu.Vendor, QString());
    EXPECT_EQ(h.state->psu.MaxCurrent, defaultMaxCurrents());
}

TEST_F(TruncatedLoad, MissingStbBlockKeepsOnlyStbResults) {
    loadPrefix(1322154);
    EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while loading data!"});
    EXPECT_TRUE(same(h.state->store.KhxResults, saved->KhxResults));
    EXPECT_TRUE(same(h.state->store.NoiseResults, saved->NoiseResults));
    EXPECT_TRUE(same(h.state->store.PfcResults, saved->PfcResults));
    EXPECT_TRUE(same(h.state->store.FanTempResults, saved->FanTempResults));
    EXPECT_TRUE(same(h.state->store.StbResults, before->StbResults));
    EXPECT_EQ(h.state->psu.SN, savedPsu.SN);
    EXPECT_EQ(h.state->psu.MaxCurrent, savedPsu.MaxCurrent);
}

TEST_F(DataFile, LongerFileLoadsAndMissingFileFails) {
    save("full.dat");
    writeAll(path("long.dat"), readAll(path("full.dat")) + "trailing bytes");
    ClearResults(h.state->store);
    load("long.dat");
    EXPECT_TRUE(h.prompts.errors.isEmpty());
    EXPECT_EQ(serialiseDataFile(h.state->store, h.state->psu), readAll(path("full.dat")));
    load("missing.dat");
    EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while loading data!"});
}

// A folder nothing may be created in, even by root: read-only, made immutable where root ignores that.
class LockedFolder {
public:
    explicit LockedFolder(const QString &path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!creatable()) return;
#ifdef __linux__
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
#endif
    }
    ~LockedFolder() {
#ifdef __linux__
        if (immutable_) {
            const int fd = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
#endif
        QFile::setPermissions(path_,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool creatable() const {
        QFile probe(path_ + "/probe");
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made) probe.remove();
        return made;
    }

private:
    QString path_;
    bool immutable_ = false;
};

TEST_F(DataFile, FailedSaveLeavesTheOldFileAsItWas) {
    writeAll(path("old.dat"), "old contents");
    LockedFolder locked(dir.path());
    if (locked.creatable()) GTEST_SKIP() << "cannot make a folder read-only here";
    save("old.dat");
    EXPECT_EQ(h.prompts.errors, QStringList{"Error: An error occured while saving data!"});
    EXPECT_TRUE(h.prompts.informations.isEmpty());
    EXPECT_EQ(readAll(path("old.dat")), "old contents");
}

} // namespace
