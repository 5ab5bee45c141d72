#include "core/Errors.h"
#include "platform/IniFile.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvane;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString &name = QStringLiteral("settings.ini")) const { return dir.filePath(name); }
    void write(const QByteArray &bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray contents() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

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
    EXPECT_EQ(ini.value("Unknown", "# another comment", "x"), "x");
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
    EXPECT_EQ(contents(), QByteArray("[PSU]\nVendor=Größe Ω\nModel=X\n"));
    EXPECT_EQ(IniFile::load(path()).value("psu", "vendor", ""), QStringLiteral("Größe Ω"));
}

TEST_F(IniFileTest, ByteOrderMarkIsKeptAndNotPartOfTheFirstName) {
    write("\xEF\xBB\xBF[PSU]\nPower=600\n");
    IniFile ini = IniFile::load(path());
    EXPECT_EQ(ini.value("PSU", "Power", ""), "600");
    ini.setValue("PSU", "Power", "700");
    ini.save();
    EXPECT_EQ(contents(), QByteArray("\xEF\xBB\xBF[PSU]\nPower=700\n"));
}

TEST_F(IniFileTest, PathThatCannotBeCreatedFails) {
    write("not a folder");
    IniFile ini = IniFile::load(path() + "/profile.ini");
    ini.setValue("PSU", "Power", "1");
    try {
        ini.save();
        ADD_FAILURE() << "file below a file was written";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.text(), "Unable to write to " + path() + "/profile.ini");
    }
}

TEST_F(IniFileTest, UnwritableFolderOrFileFailsAndLeavesTheOldFile) {
    if (korvane::test::rerunUnprivileged()) return;
    write("[General]\nWriteLog=0\n");
    const QByteArray before = contents();
    IniFile ini = IniFile::load(path());
    ini.setValue("General", "WriteLog", "1");

    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    try {
        ini.save();
        ADD_FAILURE() << "read-only file was written";
    } catch (const Failure &failure) {
        EXPECT_EQ(failure.text(), "Unable to write to " + path());
    }
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
    EXPECT_THROW(ini.save(), Failure);
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.ini"}); // no stray temporary
}
