/*
 * Checks that IniFile finds values by section and key, and that saving changes only what was set.
 * A test writes exact bytes into a temporary folder, loads them, edits the values in memory,
 * saves, and compares the whole file byte for byte, so line endings, blanks, comments and encoding
 * all count. The last group repeats load and save under different permission bits as an
 * unprivileged user, to show when a save must go through and when it must leave the file alone.
 */
#include "core/Errors.h"
#include "platform/IniFile.h"
#include "support/UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("settings.ini")) const { return dir.filePath(name); }
    // Opened without the Text flag so that the line endings in the bytes reach the disk unchanged.
    // The file is closed when the helper returns, before a test loads it.
    void write(const QByteArray &bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    QByteArray contents() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// Mixes what an edit has to survive: names in other cases, blanks around a key and after a value,
// both comment signs, a section the program does not know, and a last line without an ending.
const QByteArray HandWritten = "; settings edited by hand\r\n"
                               "[general]\r\n"
                               "writelog = 0\r\n"
                               "  LVRatio=0.500   \r\n"
                               "Comment=keep me\r\n"
                               "\r\n"
                               "[Unknown]\r\n"
                               "Something=else\r\n"
                               "# another comment\r\n"
                               "\r\n"
                               "[GRAPH]\r\n"
                               "DotShape=1";

} // namespace

TEST_F(IniFileTest, NamesCompareWithoutCaseAndMissingThingsGiveTheDefault) {
    write(HandWritten);
    const IniFile ini = IniFile::load(path());
    EXPECT_EQ(ini.value("General", "WriteLog", "x"), "0");
    EXPECT_EQ(ini.value("GENERAL", "lvratio", "x"), "0.500");
    EXPECT_EQ(ini.value("graph", "dotshape", "x"), "1");
    EXPECT_EQ(ini.value("General", "Missing", "x"), "x");
    EXPECT_EQ(ini.value("Missing", "WriteLog", "x"), "x");
    // A comment line has no equals sign and must not turn up as a key.
    EXPECT_EQ(ini.value("Unknown", "# another comment", "x"), "x");
    // Loading an absent file is no error; it acts as an empty one, and lookups fall back to the
    // default.
    EXPECT_EQ(IniFile::load(path("absent.ini")).value("General", "WriteLog", "x"), "x");
}

TEST_F(IniFileTest, WritingChangesOnlyTheValuesWritten) {
    write(HandWritten);
    IniFile ini = IniFile::load(path());
    ini.setValue("GENERAL", "LVRATIO", "0.800"); // in place; the key's spelling and the blanks before it kept
    ini.setValue("General", "GVTimeout", "100"); // new key after the section's last line
    ini.setValue("graph", "DotWidth", "5");      // new key in the unterminated last section
    ini.setValue("Tresholds", "Vmin1", "3.13499999046326"); // new section at the end
    ini.save();
    // The blanks after the old LVRatio value go with it, while those before the key stay.
    // GVTimeout lands before the blank line that closes its section, and DotShape=1 first gets the
    // line ending it lacked, so that DotWidth does not run on into it.
    EXPECT_EQ(contents(), QByteArray("; settings edited by hand\r\n"
                                     "[general]\r\n"
                                     "writelog = 0\r\n"
                                     "  LVRatio=0.800\r\n"
                                     "Comment=keep me\r\n"
                                     "GVTimeout=100\r\n"
                                     "\r\n"
                                     "[Unknown]\r\n"
                                     "Something=else\r\n"
                                     "# another comment\r\n"
                                     "\r\n"
                                     "[GRAPH]\r\n"
                                     "DotShape=1\r\n"
                                     "DotWidth=5\r\n"
                                     "[Tresholds]\r\n"
                                     "Vmin1=3.13499999046326\r\n"));
}

TEST_F(IniFileTest, ARewrittenLineKeepsItsOwnEndingAndTheBlanksAroundTheEqualsSign) {
    // The two endings differ on purpose: the rewritten line ends in a bare line feed although the
    // first line of the file does not. The last line stays without an ending because nothing was
    // set there.
    write("[A]\r\nx = 1\n[B]\ny=2");
    IniFile ini = IniFile::load(path());
    ini.setValue("A", "x", "3");
    ini.save();
    EXPECT_EQ(contents(), QByteArray("[A]\r\nx = 3\n[B]\ny=2"));
}

TEST_F(IniFileTest, NewFileAndUtf8TextsRoundTrip) {
    IniFile ini = IniFile::load(path());
    ini.setValue("PSU", "Vendor", QStringLiteral("Größe Ω"));
    ini.setValue("PSU", "Model", "X");
    ini.save();
    // A file that did not exist is written as UTF-8 without a byte order mark and with bare line
    // feeds.
    EXPECT_EQ(contents(), QByteArray("[PSU]\nVendor=Größe Ω\nModel=X\n"));
    EXPECT_EQ(IniFile::load(path()).value("psu", "vendor", ""), QStringLiteral("Größe Ω"));
}

// The earlier Windows program wrote its ANSI code page: read as UTF-8, "é" would become U+FFFD
// and be written back so. A file in either form keeps it, and its untouched bytes stay.
TEST_F(IniFileTest, AFileInTheWindowsCodePageIsReadAndWrittenInIt) {
    // The expected literals are split after some hex escapes because a following letter such as e
    // or b would be read as one more hex digit. In the first row the byte E9 stands before a
    // carriage return, which is not valid UTF-8, so the file cannot be taken for that encoding.
    const struct {
        const char *name;
        QByteArray before;
        QString vendor;
        QByteArray after; // with Model=Größe and a new section [Über] Key=ü
    } rows[] = {
        {"Windows-1252", "; caf\xE9\r\n[PSU]\r\nVendor=Caf\xE9 \x80\r\nModel=x\r\n", "Café €",
         "; caf\xE9\r\n[PSU]\r\nVendor=Caf\xE9 \x80\r\nModel=Gr\xF6\xDF"
         "e\r\n[\xDC"
         "ber]\r\nKey=\xFC\r\n"},
        {"UTF-8", "; caf\xC3\xA9\n[PSU]\nVendor=Caf\xC3\xA9 \xE2\x82\xAC\nModel=x\n", "Café €",
         "; caf\xC3\xA9\n[PSU]\nVendor=Caf\xC3\xA9 \xE2\x82\xAC\nModel=Gr\xC3\xB6\xC3\x9F"
         "e\n[\xC3\x9C"
         "ber]\nKey=\xC3\xBC\n"},
    };
    for (const auto &row : rows) {
        write(row.before);
        IniFile ini = IniFile::load(path());
        EXPECT_EQ(ini.value("psu", "vendor", ""), row.vendor) << row.name;
        ini.setValue("PSU", "Model", QStringLiteral("Größe"));
        ini.setValue(QStringLiteral("Über"), "Key", QStringLiteral("ü"));
        ini.save();
        EXPECT_EQ(contents(), row.after) << row.name;
        // Looked up in lower case, so the comparison without case has to cover letters beyond
        // ASCII as well.
        EXPECT_EQ(IniFile::load(path()).value(QStringLiteral("über"), "key", ""), QStringLiteral("ü"))
            << row.name;
    }
}

TEST_F(IniFileTest, ByteOrderMarkIsKeptAndNotPartOfTheFirstName) {
    write("\xEF\xBB\xBF[PSU]\nPower=600\n");
    IniFile ini = IniFile::load(path());
    // If the mark were left on the first line, [PSU] would not be seen as a section and Power
    // would come back empty.
    EXPECT_EQ(ini.value("PSU", "Power", ""), "600");
    ini.setValue("PSU", "Power", "700");
    ini.save();
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF[PSU]\nPower=700\n"));
}

TEST_F(IniFileTest, PathThatCannotBeCreatedFails) {
    write("not a folder");
    // The parent of this path is a plain file, so nothing can be created there. Loading and
    // setting still work in memory; the failure comes only with save.
    IniFile ini = IniFile::load(path() + "/profile.ini");
    ini.setValue("PSU", "Power", "1");
    try {
        ini.save();
        ADD_FAILURE() << "file below a file was written";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.text(), "Unable to write to " + path() + "/profile.ini");
    }
}

struct AccessCase {
    const char *why;
    unsigned folderMode, fileMode;
    bool saved;
};

// Takes the file helpers from IniFileTest and adds only the parameter, since that base is already
// a googletest fixture.
class IniFileAccess : public IniFileTest, public ::testing::WithParamInterface<AccessCase> {};

// Run as an unprivileged user, so the permission bits really hold.
TEST_P(IniFileAccess, SavesWhereTheFileCanBeWrittenAndNeverOverAnUnreadableFile) {
    const AccessCase &c = GetParam();
    const QByteArray before = "; kept\n[General]\nWriteLog=0\n[Other]\nKey=1\n";
    write(before);
    ASSERT_TRUE(test::setMode(path(), c.fileMode));
    ASSERT_TRUE(test::setMode(dir.path(), c.folderMode));
    {
        // The lower rights are confined to this block, because the modes are put back after it.
        test::UnprivilegedFiles nobody;
        ASSERT_TRUE(nobody.active()) << "cannot drop to an unprivileged user here";
        // Proves that the folder bits are enforced here before the results below are trusted to
        // depend on them; 0222 masks the write bits.
        ASSERT_EQ(test::canCreateIn(dir.path()), (c.folderMode & 0222) != 0) << c.why;
        IniFile ini = IniFile::load(path());
        // Only the row with file mode 0222 has no read bit, so only there must the file count as
        // unreadable.
        EXPECT_EQ(ini.unreadable(), (c.fileMode & 0444) == 0) << c.why;
        ini.setValue("General", "WriteLog", "1");
        try {
            ini.save();
            EXPECT_TRUE(c.saved) << c.why << ": written";
        } catch (const Failure &failure) {
            EXPECT_FALSE(c.saved) << c.why << ": " << failure.text().toStdString();
            EXPECT_EQ(failure.text(), "Unable to write to " + path());
        }
    }
    // Restored before the comparison, as the file may have no read bit left, and so that the
    // temporary folder can be emptied and removed.
    test::setMode(dir.path(), 0700);
    test::setMode(path(), 0600);
    EXPECT_EQ(contents(), c.saved ? QByteArray("; kept\n[General]\nWriteLog=1\n[Other]\nKey=1\n") : before)
        << c.why;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.ini"})
        << c.why; // no stray temporary
}

// A writable folder would allow a read-only file to be replaced by renaming another over it, yet
// that row must fail: the file's own write bit decides. The 0222 file could be written, but its
// other sections were never read and would be lost. In a read-only folder no temporary file can be
// made, which leaves writing in place.
INSTANTIATE_TEST_SUITE_P(
    Permissions, IniFileAccess,
    ::testing::Values(AccessCase{"all writable", 0777, 0666, true},
                      AccessCase{"read-only folder, writable file: written in place", 0555, 0666, true},
                      AccessCase{"read-only file in a writable folder", 0777, 0444, false},
                      AccessCase{"read-only folder and file", 0555, 0444, false},
                      AccessCase{"file that cannot be read", 0777, 0222, false}));
