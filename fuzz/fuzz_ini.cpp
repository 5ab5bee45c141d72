// The INI layer on arbitrary bytes, then the settings store on an arbitrary settings.ini.
#include "FuzzApplication.h"
#include "operations/settings/SettingsFile.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

using namespace korvane;

namespace {

struct Name {
    const char *section, *key;
};
constexpr std::array<Name, 7> Names{{{"PSU", "Vendor"},
                                     {"PSU", "MaxCurrent1"},
                                     {"General", "LVRatio"},
                                     {"Connection", "Device"},
                                     {"Stand", "M3V3"},
                                     {"Tresholds", "Vmin1"},
                                     {"New", "Key"}}};

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void check(bool holds, const char *what) {
    if (!holds) qFatal("%s", what);
}

// Unchanged lines come back byte for byte; a value set reads back (line breaks as blanks,
// blanks trimmed), before and after saving, and no other key changes.
void fuzzIniFile(const QString &folder, const QByteArray &bytes) {
    const QString path = folder + QStringLiteral("/a.ini");
    writeFile(path, bytes);
    IniFile ini = IniFile::load(path);
    std::array<std::optional<QString>, Names.size()> before;
    for (size_t i = 0; i < Names.size(); ++i)
        before[i] = ini.value(QLatin1String(Names[i].section), QLatin1String(Names[i].key));
    ini.save();
    check(readFile(path) == bytes, "an unchanged file is not written back byte for byte");

    // The value set is the input's tail, so it may hold anything.
    const size_t which = bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes[0]) % Names.size();
    const QString value = QString::fromUtf8(bytes.right(12));
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected = QString::fromUtf8(expected.toUtf8()).trimmed();
    ini.setValue(QLatin1String(Names[which].section), QLatin1String(Names[which].key), value);
    ini.save();
    const IniFile again = IniFile::load(path);
    for (size_t i = 0; i < Names.size(); ++i) {
        const auto read = again.value(QLatin1String(Names[i].section), QLatin1String(Names[i].key));
        if (i == which)
            check(read == expected, "a value set does not read back");
        else
            check(read == before[i], "setting one key changed another");
    }
}

// What a state's settings write into an empty file: equal texts mean equal values.
QByteArray settingsText(const ProgramState &state, const QString &folder) {
    ProgramState &copy = fuzz::freshInstance<ProgramState, 2>();
    copy.basePath = folder + QStringLiteral("/");
    copy.settings = state.settings;
    copy.psu = state.psu;
    QFile::remove(settingsPath(copy));
    SaveSettings(copy);
    return readFile(settingsPath(copy));
}

// Load, save, load gives the values of the first load; a second save changes nothing.
void fuzzSettings(const QString &folder, const QByteArray &bytes) {
    QDir(folder).mkpath(QStringLiteral("s"));
    QDir(folder).mkpath(QStringLiteral("dump"));
    ProgramState &first = fuzz::freshInstance<ProgramState, 0>();
    first.basePath = folder + QStringLiteral("/s/");
    writeFile(settingsPath(first), bytes);
    LoadSettings(first);
    SaveSettings(first);
    const QByteArray saved = readFile(settingsPath(first));

    ProgramState &second = fuzz::freshInstance<ProgramState, 1>();
    second.basePath = first.basePath;
    LoadSettings(second);
    const QString dump = folder + QStringLiteral("/dump");
    check(settingsText(first, dump) == settingsText(second, dump), "load, save, load changes a value");
    SaveSettings(second);
    check(readFile(settingsPath(second)) == saved, "a second save changes the file");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Every save syncs its file: in a memory file system that costs nothing.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/korvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/korvane-fuzz-XXXXXX"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzIniFile(folder.path(), bytes);
    fuzzSettings(folder.path(), bytes);
    return 0;
}
