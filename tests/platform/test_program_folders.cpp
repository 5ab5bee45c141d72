/*
 * Checks where the program keeps its settings and its log: beside itself or in the user's own
 * folders. chooseProgramFolders decides from facts handed to it and is tested as a table without
 * touching the disk. findProgramFolders gathers those facts from real folders and the environment,
 * so its tests build temporary trees and point the XDG variables into them.
 */
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct FolderCase {
    // For the reader only: GoogleTest names allow no spaces or punctuation, so the tests are named
    // by index.
    const char *why;
    bool holdsSettings, writable, installed;
    bool userFolders;
};

class ChooseProgramFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(ChooseProgramFolders, PicksTheProgramFolderOrTheUsersFolders) {
    const FolderCase &c = GetParam();
    // One user folder is given with a trailing slash and one without; both results must end in
    // exactly one.
    const ProgramFolders chosen = chooseProgramFolders(
        {"/opt/k/bin", c.holdsSettings, c.writable, c.installed, "/home/u/.config", "/home/u/.local/state/"});
    if (c.userFolders) {
        EXPECT_EQ(chosen.settings, "/home/u/.config/korvane/");
        EXPECT_EQ(chosen.log, "/home/u/.local/state/korvane/");
    } else {
        EXPECT_EQ(chosen.settings, "/opt/k/bin/");
        EXPECT_EQ(chosen.log, "/opt/k/bin/");
    }
}

// A settings file beside the program wins over everything else. Without one, the program folder is
// chosen only if it is writable and not an installed one. The root case shows why being writable
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseProgramFolders,
    testing::Values(
        FolderCase{"a build tree or an unpacked copy", false, true, false, false},
        FolderCase{"portable use: its settings.ini wins though not writable", true, false, false, false},
        FolderCase{"portable use in the installed folder", true, true, true, false},
        FolderCase{"installed in /usr/bin, started by root who could write there", false, true, true, true},
        FolderCase{"installed, an ordinary user", false, false, true, true},
        FolderCase{"a read-only folder elsewhere", false, false, false, true}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

class FindProgramFolders : public testing::Test {
protected:
    // Creates bin but not the config and state folders, so that a test can tell whether the call
    // made them.
    FindProgramFolders() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + "/state"));
        QDir().mkpath(program.path() + "/bin");
    }
    // The variables belong to the whole process; left set, they would lead later tests to a folder
    // that is deleted with this fixture.
    ~FindProgramFolders() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_STATE_HOME");
    }
    QTemporaryDir home, program;
};

// Marks the temporary prefix as an installed tree.
void install(const QString &prefix) {
    QDir().mkpath(prefix + "/share/metainfo");
    QFile metainfo(prefix + "/share/metainfo/" KORVANE_APP_ID ".metainfo.xml");
    // Opening for writing creates the file, and empty is enough as a mark. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(metainfo.open(QIODevice::WriteOnly));
}

TEST_F(FindProgramFolders, AnInstalledProgramMakesTheUsersSettingsFolder) {
    install(program.path());
    const ProgramFolders chosen = findProgramFolders(program.path() + "/bin");
    EXPECT_EQ(chosen.settings, home.path() + "/config/korvane/");
    EXPECT_EQ(chosen.log, home.path() + "/state/korvane/");
    // The settings folder did not exist before, so the call itself has to create it.
    EXPECT_TRUE(QDir(chosen.settings).exists());
}

TEST_F(FindProgramFolders, ASettingsFileBesideTheInstalledProgramKeepsItPortable) {
    install(program.path());
    const QString bin = program.path() + "/bin";
    QFile ini(bin + "/settings.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const ProgramFolders chosen = findProgramFolders(bin);
    EXPECT_EQ(chosen.settings, bin + "/");
    // Choosing the portable folder must not leave an unused folder behind in the user's
    // configuration.
    EXPECT_FALSE(QDir(home.path() + "/config").exists());
}

// The same writable folder as in the tests above, but without the metainfo file, so it does not
// count as installed.
TEST_F(FindProgramFolders, ABuildTreeKeepsEverythingBesideTheProgram) {
    const QString bin = program.path() + "/bin";
    const ProgramFolders chosen = findProgramFolders(bin);
    EXPECT_EQ(chosen.settings, bin + "/");
    EXPECT_EQ(chosen.log, bin + "/");
}

} // namespace
