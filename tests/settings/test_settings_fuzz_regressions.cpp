// Inputs the INI fuzzer found, and the property it checks: a settings file read, saved and read
// again keeps its values, and a second save changes nothing.
#include "operations/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsRoundTrip : public ::testing::Test {
protected:
    SettingsRoundTrip() {
        first->basePath = dir.path() + QStringLiteral("/");
        second->basePath = first->basePath;
    }
    void write(const QByteArray &bytes) {
        QFile file(settingsPath(*first));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Loads into first, saves, loads into second; returns the saved file.
    QByteArray loadSaveLoad() {
        LoadSettings(*first);
        SaveSettings(*first);
        const QByteArray saved = readFile(settingsPath(*first));
        LoadSettings(*second);
        return saved;
    }

    QTemporaryDir dir;
    std::unique_ptr<ProgramState> first = std::make_unique<ProgramState>();
    std::unique_ptr<ProgramState> second = std::make_unique<ProgramState>();
};

// What a state's settings write into an empty file: equal texts mean equal values.
QByteArray settingsText(const ProgramState &state) {
    QTemporaryDir dir;
    auto copy = std::make_unique<ProgramState>();
    copy->basePath = dir.path() + QStringLiteral("/");
    copy->settings = state.settings;
    copy->psu = state.psu;
    SaveSettings(*copy);
    return readFile(settingsPath(*copy));
}

} // namespace

// A PSU text is cut to 30 UTF-16 units; what is left must survive the file unchanged.
TEST_F(SettingsRoundTrip, PsuTextCutKeepsOnlyWhatTheFileCanHold) {
    const QString kept(29, QLatin1Char('a'));
    const struct {
        const char *tail; // after the 29 kept characters
    } rows[] = {{" b"}, {"\xF0\x9F\x98\x80"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tail);
        write("[PSU]\nVendor=" + kept.toLatin1() + row.tail + "\n");
        loadSaveLoad();
        EXPECT_EQ(first->psu.Vendor, kept);
        EXPECT_EQ(second->psu.Vendor, kept);
    }
}

TEST_F(SettingsRoundTrip, EveryFuzzFindingKeepsItsValues) {
    const QDir folder(QStringLiteral(KORVANE_TEST_DATA "/fuzz/fuzz_ini"));
    const QStringList names = folder.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        write(readFile(folder.filePath(name)));
        const QByteArray saved = loadSaveLoad();
        EXPECT_EQ(settingsText(*first), settingsText(*second));
        SaveSettings(*second);
        EXPECT_EQ(readFile(settingsPath(*second)), saved);
    }
}
