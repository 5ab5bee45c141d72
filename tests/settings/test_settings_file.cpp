/*
 * Checks the settings code from both ends: what the program state, the edit boxes and the prompts
 * hold after a load, and which bytes are on disk after a save. Most tests put raw text into the
 * settings file, call a load function, change some values, save, and read the file back either as
 * plain bytes or through IniFile. The fixture's program state supplies the path, so the helpers
 * and the code under test meet at the same file. A table-driven suite covers how single values are
 * read, and further tests cover the automatic test's boxes, PSU profiles, start-up messages and a
 * file without read permission.
 */
#include "core/ControlNames.h"
#include "core/Errors.h"
#include "operations/settings/SettingsFile.h"
#include "operations/window/PageSizing.h"
#include "operations/window/StartAndExit.h"
#include "platform/IniFile.h"
#include "settings/PsuProfile.h"
#include "support/ProgramFixture.h"
#include "support/UnprivilegedFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

// gtest builds a new fixture object for each test, so changes to the state do not carry over from
// one test to the next. The parametrized suite below derives from this class to reuse its file
// helpers.
class SettingsFileTest : public ::testing::Test, public ProgramFixture {
protected:
    QString file() const { return settingsPath(*state); }
    // WriteOnly truncates, so each call replaces the whole file. The bytes are flushed when f goes
    // out of scope, which is before the caller loads them. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void write(const QByteArray &bytes) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one look the same here: both give an empty array.
    QByteArray contents() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Parses the file anew on each call, so it shows what is on disk and not what the state holds.
    // The fallback text tells an absent key from one stored with an empty value, such as Device.
    QString written(const char *section, const char *key) const {
        return IniFile::load(file()).value(section, key, QStringLiteral("<missing>"));
    }
};

} // namespace

TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
    // Values other than the defaults go in first. Otherwise a load that left the fields alone
    // would pass as well.
    state->settings.Port = 7;
    state->settings.DotShape = 2;
    state->psu.MaxCurrent.fill(1);
    LoadSettings(*state);
    LoadTransientSettings(*state);
    const Settings &s = state->settings;
    EXPECT_EQ(s.Port, 1);
    EXPECT_EQ(s.Speed, 115200);
    EXPECT_EQ(s.DotShape, 0);
    EXPECT_FALSE(s.WriteLog);
    EXPECT_FLOAT_EQ(s.threshold(1).Vmin, 3.135f);
    EXPECT_EQ(state->psu.MaxCurrent, defaultMaxCurrents());
    EXPECT_EQ(state->transient[0].Interval, 0);
    EXPECT_TRUE(contents().isEmpty()); // reading creates nothing
}

TEST_F(SettingsFileTest, SaveWritesSectionsKeysAndFormsInOrder) {
    state->settings.calibration.M[0] = 1234.567f; // M3V3, seven significant digits
    SaveSettings(*state);
    // Section order and the first keys of each, straight from the file's lines.
    QStringList sections, keys;
    for (const QByteArray &line : contents().split('\n')) {
        if (line.startsWith('['))
            sections << QString::fromUtf8(line);
        else if (line.contains('='))
            keys << QString::fromUtf8(line.left(line.indexOf('=')));
    }
    EXPECT_EQ(sections, QStringList({"[PSU]", "[General]", "[Connection]", "[Stand]", "[Graph]",
                                     "[Tresholds]", "[Verdicts]", "[Sequence]", "[Database]"}));
    // One term per section, in the order just checked. The running sums are the offsets used
    // below: General starts at 16, Connection at 26, Stand at 33, Graph at 64, Tresholds at 95,
    // Verdicts at 139, Sequence at 144 and Database at 150. A key added to a section shifts the
    // offsets of all sections after it.
    EXPECT_EQ(keys.size(), 16 + 10 + 7 + 31 + 31 + 44 + 5 + 6 + 7);
    // Takes one key more than the ten of General, so that Port, the first key of Connection, also
    // proves where the section ends.
    EXPECT_EQ(keys.mid(16, 11),
              QStringList({"WriteLog", "LVRatio", "GVTimeout", "GUIColor1", "GUIColor2", "GUIColor3",
                           "TestIdleTimeout", "Operator", "LogSentFrames", "LogUnitEntries", "Port"}));
    EXPECT_EQ(keys.mid(33, 2), QStringList({"M3V3", "M5V"}));
    // Stand holds eleven M keys from 33, eleven C keys from 44 and nine others from 55, which ends
    // at 64, where Graph begins.
    EXPECT_EQ(keys.mid(44, 2), QStringList({"C3V3", "C5V"}));
    EXPECT_EQ(keys.mid(55, 9),
              QStringList({"MT1", "MT2", "MT3", "MT4", "AREF", "FADC", "FCPU", "FMCK", "MDAC"}));
    // Four keys per threshold, numbered from 1: the fifth key is already Vmin2, and 44 keys make
    // eleven thresholds.
    EXPECT_EQ(keys.mid(95, 5), QStringList({"Vmin1", "Vmax1", "Imax1", "Nmax1", "Vmin2"}));
    EXPECT_EQ(keys.mid(139, 5), QStringList({"PwrOkDelayMin", "PwrOkDelayMax", "HoldUpMin", "MinPowerFactor",
                                             "RequireSwitching"}));
    EXPECT_EQ(keys.mid(144, 6), QStringList({"Khx", "Pfc", "Noise", "Stb", "StopOnFail", "AutoRecord"}));
    // Where unit records go, and never a password.
    EXPECT_EQ(keys.mid(150), QStringList({"Driver", "Path", "Host", "Port", "Name", "User", "SslMode"}));

    // The rows pin the text form of each kind of value. Flags are 0 or 1 and colours are decimal
    // integers. Calibration values, LVRatio and MinPowerFactor have three fixed decimals.
    // Threshold voltages have up to fifteen significant digits: the float nearest to 3.135 is
    // 3.13499999046..., and that is what the file shows.
    const struct {
        const char *section, *key, *text;
    } forms[] = {
        {"General", "WriteLog", "0"},
        {"General", "LVRatio", "0.800"},
        {"General", "GUIColor1", "15135487"},
        {"General", "TestIdleTimeout", "30"},
        {"Connection", "Parity", "none"},
        {"Connection", "Device", ""},
        {"Stand", "M3V3", "1234.567"},
        {"Stand", "C12V8", "5.700"},
        {"Stand", "MT4", "0.000"},
        {"Stand", "AREF", "3.300"},
        {"Stand", "FCPU", "18432000"},
        {"Graph", "Color2", "16747008"},
        {"Tresholds", "Vmin1", "3.13499999046326"},
        {"Tresholds", "Imax1", "30"},
        {"Tresholds", "Nmax1", "50"},
        {"Tresholds", "Nmax5", "120"},
        {"Tresholds", "Vmax1", "3.46499991416931"},
        {"Tresholds", "Vmax4", "12.6000003814697"},
        {"General", "Operator", ""},
        {"General", "LogSentFrames", "1"},
        {"General", "LogUnitEntries", "1"},
        {"Verdicts", "PwrOkDelayMin", "100"},
        {"Verdicts", "PwrOkDelayMax", "500"},
        {"Verdicts", "HoldUpMin", "16"},
        {"Verdicts", "MinPowerFactor", "0.900"},
        {"Verdicts", "RequireSwitching", "1"},
        {"Sequence", "Khx", "1"},
        {"Sequence", "Stb", "1"},
        {"Sequence", "StopOnFail", "0"},
        {"Sequence", "AutoRecord", "1"},
        {"PSU", "Vendor", ""},
        {"PSU", "MaxCurrent3", "10"},
        {"Database", "Driver", "sqlite"},
        {"Database", "Path", "results.sqlite"},
        {"Database", "Host", ""},
        {"Database", "Port", "5432"},
        {"Database", "Name", "korvane"},
        {"Database", "SslMode", "prefer"},
    };
    for (const auto &f : forms)
        EXPECT_EQ(written(f.section, f.key), f.text) << f.section << "/" << f.key;
}

// One row of the read table. The getter returns double so that integers, flags and floats share
// one column. Widening a float is exact, so a float expectation must be written as double(3.135f);
// plain 3.135 would differ from it.
struct ReadCase {
    const char *line; // "Section|Key=value"
    std::function<double(const ProgramState &)> get;
    double expected;
};

// gtest finds this function by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.line;
}

class SettingsReadTable : public SettingsFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTable, ValueAsStored) {
    const ReadCase &c = GetParam();
    // "Connection|Port=12" becomes a file with the line [Connection] and the line Port=12. A row
    // needs the bar, since parts[1] is read without a check. All other keys are missing from the
    // file.
    const QList<QByteArray> parts = QByteArray(c.line).split('|');
    write("[" + parts[0] + "]\n" + parts[1] + "\n");
    LoadSettings(*state);
    // Compares doubles exactly, with no tolerance.
    EXPECT_EQ(c.get(*state), c.expected) << c.line;
}

const auto port = [](const ProgramState &s) { return double(s.settings.Port); };
// The number in the key is the argument of threshold(): Vmin1 loads into threshold(1).
const auto vmin1 = [](const ProgramState &s) { return double(s.settings.threshold(1).Vmin); };
const auto nmax1 = [](const ProgramState &s) { return double(s.settings.threshold(1).Nmax); };
const auto nmax5 = [](const ProgramState &s) { return double(s.settings.threshold(5).Nmax); };
const auto dotWidth = [](const ProgramState &s) { return double(s.settings.DotWidth); };
const auto writeLog = [](const ProgramState &s) { return double(s.settings.WriteLog); };
const auto gvTimeout = [](const ProgramState &s) { return double(s.settings.GVTimeout); };
const auto testIdleTimeout = [](const ProgramState &s) { return double(s.settings.TestIdleTimeout); };

// Hex numbers are read, and section and key names match in any case. Text that is no number, or a
// number outside the field's range, gives the default: colour 16777216 is one more than 24 bits
// hold, so 255 comes back, and 1e40 exceeds a float. GVTimeout treats its low values in two ways:
// -5 gives the default 100, while 0 to 9 are raised to 10.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SettingsReadTable,
    ::testing::Values(
        ReadCase{"Connection|Port=0x0A", port, 10}, ReadCase{"connection|PORT=12", port, 12},
        ReadCase{"Connection|Port=300", port, 1}, // does not fit 8 bits: default
        ReadCase{"Connection|Port=0", port, 1},   // no device for port 0
        ReadCase{"Connection|Speed=-9600", [](const ProgramState &s) { return double(s.settings.Speed); },
                 -9600},
        ReadCase{"Tresholds|Vmin1=abc", vmin1, double(3.135f)},
        ReadCase{"Tresholds|Vmin1=3.13499999046326", vmin1, double(3.135f)},
        ReadCase{"Tresholds|Vmin1=2.5e0", vmin1, 2.5}, ReadCase{"Tresholds|Nmax1=120.5", nmax1, 50},
        ReadCase{"Tresholds|Nmax5=99", nmax5, 99},
        ReadCase{"Graph|DotShape=7", [](const ProgramState &s) { return double(s.settings.DotShape); }, 0},
        ReadCase{"Graph|DotWidth=0", dotWidth, 5}, ReadCase{"Graph|DotWidth=200", dotWidth, 5},
        ReadCase{"Graph|DotWidth=9", dotWidth, 9},
        ReadCase{"Graph|Color1=16777216", [](const ProgramState &s) { return double(s.settings.Color[0]); },
                 255},
        ReadCase{"General|GUIColor1=0xFF",
                 [](const ProgramState &s) { return double(s.settings.GUIColor[0]); }, 255},
        ReadCase{"General|WriteLog=2", writeLog, 1}, ReadCase{"General|WriteLog=yes", writeLog, 0},
        ReadCase{"General|GVTimeout=-5", gvTimeout, 100}, ReadCase{"General|GVTimeout=0", gvTimeout, 10},
        ReadCase{"General|GVTimeout=9", gvTimeout, 10}, ReadCase{"General|GVTimeout=10", gvTimeout, 10},
        ReadCase{"General|GVTimeout=65535", gvTimeout, 65535},
        ReadCase{"General|TestIdleTimeout=45", testIdleTimeout, 45},
        ReadCase{"General|TestIdleTimeout=-1", testIdleTimeout, 30},
        ReadCase{"General|LVRatio=1e40", [](const ProgramState &s) { return double(s.settings.LVRatio); },
                 double(0.8f)},
        ReadCase{"Stand|MDAC=2", [](const ProgramState &s) { return double(s.settings.calibration.MDAC); },
                 0},
        ReadCase{"Verdicts|PwrOkDelayMax=250",
                 [](const ProgramState &s) { return double(s.settings.verdicts.PwrOkDelayMax); }, 250},
        ReadCase{"verdicts|HOLDUPMIN=x",
                 [](const ProgramState &s) { return double(s.settings.verdicts.HoldUpMin); }, 16},
        ReadCase{"Verdicts|MinPowerFactor=0.95",
                 [](const ProgramState &s) { return double(s.settings.verdicts.MinPowerFactor); },
                 double(0.95f)},
        ReadCase{"Verdicts|RequireSwitching=0",
                 [](const ProgramState &s) { return double(s.settings.verdicts.RequireSwitching); }, 0},
        ReadCase{"PSU|MaxCurrent1=70000", [](const ProgramState &s) { return double(s.psu.MaxCurrent[0]); },
                 20}),
    RowName());

TEST_F(SettingsFileTest, HandWrittenFileKeepsEverythingButTheValues) {
    // Lower-case names, a comment, an unknown key, a blank line and an unknown section: the parts
    // that a save has to leave as they were typed.
    write("; stand in room 2\n"
          "[general]\n"
          "lvratio=0.5\n"
          "Theme=dark\n"
          "\n"
          "[Extra]\n"
          "Keep=1\n");
    LoadSettings(*state);
    EXPECT_FLOAT_EQ(state->settings.LVRatio, 0.5f);
    state->settings.LVRatio = 0.75f;
    SaveSettings(*state);
    const QByteArray text = contents();
    // The existing section and key keep their spelling and place. A missing key such as WriteLog
    // goes after the last key of its section, before the blank line, and missing sections follow
    // at the end of the file.
    EXPECT_TRUE(text.startsWith("; stand in room 2\n[general]\nlvratio=0.750\nTheme=dark\nWriteLog=0\n"));
    EXPECT_TRUE(text.contains("\n\n[Extra]\nKeep=1\n[PSU]\n"));
    // The count is case-sensitive, so the lower-case lvratio line does not match. A hit would mean
    // that a second key had been appended.
    EXPECT_EQ(text.count("LVRatio="), 0); // replaced in place, never added twice
}

TEST_F(SettingsFileTest, SavedValuesLoadBackAndSaveToTheSameBytes) {
    Settings &s = state->settings;
    s.WriteLog = true;
    s.Speed = 57600;
    s.Parity = "even";
    s.Device = "/dev/ttyUSB0";
    // Written with three decimals, 15.9996 becomes 16.000, so 16 is loaded back. The second save
    // writes 16.000 again, which is why the bytes can still be equal at the end.
    s.calibration.M[3] = 15.9996f;
    s.calibration.FCPU = -1;
    s.DotShape = 2;
    s.Color[13] = 0x123456;
    s.thresholds[0].Vmin = 3.1f;
    s.thresholds[10].Nmax = 65535;
    // Letters outside ASCII show that writing and reading agree on the encoding.
    state->psu.Vendor = QStringLiteral("Łódź Power");
    // Current, Interval and Enabled, in that order. Index 4 is stored under keys ending in 5, as
    // the Enabled5 check below shows.
    state->transient[4] = {7, 1500, true};
    SaveSettings(*state);
    SaveTransientSettings(*state);
    const QByteArray first = contents();

    // A second state with the same base path: its values can come only from the file, not from
    // what the first state still has in memory.
    auto loaded = std::make_unique<ProgramState>();
    loaded->basePath = state->basePath;
    LoadSettings(*loaded);
    LoadTransientSettings(*loaded);
    const Settings &l = loaded->settings;
    EXPECT_TRUE(l.WriteLog);
    EXPECT_EQ(l.Speed, 57600);
    EXPECT_EQ(l.Parity, "even");
    EXPECT_EQ(l.Device, "/dev/ttyUSB0");
    EXPECT_EQ(l.calibration.M[3], 16.0f); // fixed float keeps three decimals
    EXPECT_EQ(l.calibration.FCPU, -1);
    EXPECT_EQ(l.DotShape, 2);
    EXPECT_EQ(l.Color[13], 0x123456u);
    EXPECT_EQ(l.thresholds[0].Vmin, 3.1f); // general float is exact for a float
    EXPECT_EQ(l.thresholds[10].Nmax, 65535);
    EXPECT_EQ(loaded->psu.Vendor, QStringLiteral("Łódź Power"));
    EXPECT_EQ(loaded->transient[4].Current, 7);
    EXPECT_EQ(loaded->transient[4].Interval, 1500);
    EXPECT_TRUE(loaded->transient[4].Enabled);
    EXPECT_EQ(written("TR", "Enabled5"), "1");

    SaveSettings(*loaded);
    SaveTransientSettings(*loaded);
    EXPECT_EQ(contents(), first);
}

TEST_F(SettingsFileTest, AutoTestTotalDefaultsToTheSumJustRead) {
    // t_max_power is left out on purpose. Its default is not fixed but the sum of the two loads
    // just read, 300 + 1000 = 1300.
    write("[ATS]\nl_max_power=300\nh_max_power=1000\n");
    LoadAutoTestSettings(program);
    EXPECT_EQ(state->settings.autoTest.t_max_power, 1300);
    // Loading also fills the edit boxes, numbered from 1. Boxes 4 to 7 show defaults, as their
    // keys are not in the file.
    const QStringList boxes = {"300", "1000", "1300", "2", "0", "200", "50"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(controls.text(names::testEdit(i + 1)), boxes[i]);
}

TEST_F(SettingsFileTest, AutoTestSaveTakesFilledBoxesAndLeavesOtherSections) {
    write("[General]\nLVRatio=0.5\n[ATS]\nsteps=150\n");
    LoadAutoTestSettings(program);
    controls.setText(names::testEdit(1), "250");
    controls.setText(names::testEdit(6), ""); // empty: steps keeps its value
    SaveAutoTestSettings(program);
    EXPECT_EQ(written("ATS", "l_max_power"), "250");
    EXPECT_EQ(written("ATS", "steps"), "150");
    // Still 0.5 and not 0.500, so this save did not rewrite the General section.
    EXPECT_EQ(written("General", "LVRatio"), "0.5");
}

TEST_F(SettingsFileTest, AutoTestSaveStopsAtTextThatIsNoInteger) {
    write("[ATS]\nl_max_power=100\n");
    const QByteArray before = contents();
    LoadAutoTestSettings(program);
    // The boxes are taken in order: 220 from box 1 is stored, box 3 raises the error, and the 9 in
    // box 4 is not reached. The file is written only after all boxes have been read, so it keeps
    // its old bytes.
    controls.setText(names::testEdit(1), "220");
    controls.setText(names::testEdit(3), "12a");
    controls.setText(names::testEdit(4), "9");
    try {
        SaveAutoTestSettings(program);
        ADD_FAILURE() << "no failure";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.text(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(state->settings.autoTest.l_max_power, 220); // taken before the failure
    EXPECT_EQ(state->settings.autoTest.rails_12V, 2);     // after it: untouched
    EXPECT_EQ(contents(), before);
    // Well formed as an integer, yet refused with the same exception type.
    controls.setText(names::testEdit(3), "70000");
    EXPECT_THROW(SaveAutoTestSettings(program), ConversionError);
}

TEST_F(SettingsFileTest, PsuProfileDefaultsAndCutTexts) {
    const QString profile = folder.filePath("psu.ini");
    {
        // The inner block closes the file, and so flushes it, before the profile is read.
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[psu]\nVendor=ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789\nPower=600\nMaxCurrent1=18\n");
    }
    PsuProperties psu;
    ReadPsuProfile(psu, profile);
    // 30 characters are kept: the 26 letters and 1234. The lower-case section name in the file is
    // matched as well.
    EXPECT_EQ(psu.Vendor, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_EQ(psu.Power, 600);
    EXPECT_EQ(psu.MaxCurrent[0], 18);
    EXPECT_EQ(psu.MaxCurrent[2], 10); // missing key

    // Writing cuts too: 35 characters go in and 30 reach the file.
    psu.Vendor = QString(35, 'v');
    WritePsuProfile(psu, profile);
    EXPECT_EQ(IniFile::load(profile).value("PSU", "Vendor", ""), QString(30, 'v'));

    const QString binary = folder.filePath("image.bmp");
    {
        QFile f(binary);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the data contains zero bytes; without it the array would end
        // after BM. The twelfth byte is the literal's own terminator.
        f.write(QByteArray("BM\0\0\x01\x02=\xff\n[\n", 12));
    }
    for (const QString &path : {binary, folder.filePath("none.ini")}) {
        PsuProperties other;
        // Neither path yields a usable key. The 5 shows that the read resets the profile to
        // defaults instead of leaving old values in place.
        other.Power = 5;
        ReadPsuProfile(other, path);
        EXPECT_EQ(other.Power, 0);
        EXPECT_EQ(other.MaxCurrent, defaultMaxCurrents());
        EXPECT_TRUE(other.Vendor.isEmpty());
    }
}

TEST_F(SettingsFileTest, ProfileSavedIntoSettingsReplacesOnlyItsSection) {
    write("[General]\nLVRatio=0.5\n[PSU]\nVendor=Old\nExtra=1\n");
    PsuProperties psu = defaultPsuProperties();
    psu.Vendor = "New";
    WritePsuProfile(psu, file());
    // Vendor is replaced where it stands, the unknown key Extra stays, and the missing keys follow
    // it, starting with Model. The 0.5 in General keeps its typed form.
    EXPECT_TRUE(contents().startsWith("[General]\nLVRatio=0.5\n[PSU]\nVendor=New\nExtra=1\nModel=\n"));
}

// 0 would never start the poll, 1..9 ms flood the line: start-up says so once, naming the key.
TEST_F(SettingsFileTest, APollIntervalBelowTheLeastIsRaisedWithOneMessage) {
    // 9 and 10 sit on either side of the limit. At 10 the value is the same as after a raise, so
    // only the empty message list tells the two apart.
    for (const auto &[line, message] :
         {std::pair<QByteArray, QStringList>{"GVTimeout=0", {pollIntervalRaisedText(0)}},
          {"GVTimeout=9", {pollIntervalRaisedText(9)}},
          {"GVTimeout=10", {}}}) {
        write("[General]\n" + line + "\n");
        // The same program is started three times, so messages of the previous round must be
        // dropped first.
        prompts.informations.clear();
        StartUp(program);
        EXPECT_EQ(prompts.informations, message) << line.constData();
        EXPECT_EQ(state->settings.GVTimeout, 10) << line.constData();
    }
    EXPECT_EQ(pollIntervalRaisedText(0),
              "GVTimeout=0 in settings.ini: the polling interval must be at least 10 ms, so 10 ms is used");
}

// A settings.ini that exists but cannot be read: said once at start-up, never written over,
// neither at exit nor by the settings dialog. Run as an unprivileged user so the bits hold.
TEST_F(SettingsFileTest, UnreadableFileIsReportedOnceAndNeverWrittenOver) {
    // Port is 4 here and the default is 1, so the checks can tell whether the file was read. The
    // CRLF line ends would reveal a rewrite that kept the values.
    const QByteArray before =
        "[General]\r\nLVRatio=0.500\r\n[Connection]\r\nPort=4\r\n[TR]\r\nCurrent1=7\r\n";
    write(before);
    // Write permission without read permission: opening the file for writing would succeed, so
    // only the program's own refusal protects the contents.
    ASSERT_TRUE(setMode(file(), 0222));
    // Opens the folder to the unprivileged user; QTemporaryDir creates it for its owner alone.
    ASSERT_TRUE(setMode(folder.path(), 0777));
    {
        // The block bounds the lifetime of this guard. The mode is set back and the contents are
        // compared only after it has ended.
        UnprivilegedFiles nobody;
        ASSERT_TRUE(nobody.active()) << "cannot drop to an unprivileged user here";
        StartUp(program);
        EXPECT_EQ(prompts.failures, QStringList{unreadableSettingsText(file())});
        EXPECT_EQ(state->settings.Port, 1);
        // Changed values give both saves below something to write.
        state->settings.Port = 9;
        controls.setText("ATEdit1", "321");
        run([&] { SaveSettings(*state); });
        // value(1) returns an empty string when there is no second message, so the check fails
        // without an index error.
        EXPECT_EQ(prompts.failures.value(1), "Unable to write to " + file());
        SaveOnExit(program);
        // Still two messages: saving on exit skips the unread file without a further prompt.
        EXPECT_EQ(prompts.failures.size(), 2);
        // A PSU profile that cannot be read changes nothing either.
        state->psu.Vendor = "Kept";
        // Unlike a missing profile, which resets to defaults, an unreadable one throws before the
        // profile is touched.
        EXPECT_THROW(ReadPsuProfile(state->psu, file()), Failure);
        EXPECT_EQ(state->psu.Vendor, "Kept");
    }
    setMode(file(), 0600);
    EXPECT_EQ(contents(), before);

    // Readable again, the next start reads it and says nothing.
    prompts.failures.clear();
    StartUp(program);
    EXPECT_TRUE(prompts.failures.isEmpty());
    EXPECT_EQ(state->settings.Port, 4);
}
