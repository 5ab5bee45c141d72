/*
 * Drives the settings dialog the way an operator would and checks its controls, the settings in
 * memory, settings.ini and the frames sent to the stand. A test usually prepares state, calls
 * open(), which builds a dialog from that state, edits controls found by object name, then clicks
 * "OK" or "Cancel". Calling open() a second time shows what survived in memory, while saved()
 * shows what reached the disk. DescribedControls does this round trip for whole tables of
 * described fields, and SettingsDialogConversion repeats one failing "OK" for many bad inputs. The
 * last test exercises ColourPicker alone, without the dialog.
 */
#include "app/dialogs/ColourPicker.h"
#include "app/dialogs/SettingsDialog.h"
#include "app/widgets/FindControl.h"
#include "core/Numbers.h"
#include "operations/settings/SettingsFile.h"
#include "platform/IniFile.h"
#include "platform/QtColour.h"
#include "settings/PsuProfile.h"
#include "settings/SettingsDescription.h"
#include "support/ProgramFixture.h"
#include "support/StandSimProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;
using namespace korvane::test;

namespace {

// The values are tab indices, because showPage() hands them straight to setCurrentIndex(). Their
// order has to match the tab captions listed in WindowPagesAndControls: Stand is 2 and Database is
// 6.
enum Page { General, Connection, Stand, PsuInfo, Graph, Thresholds, Database };

// The lookup helpers and showPage() dereference form, so a test has to call open() before it uses
// them. settingsFileExists() and saved() work without a dialog.
class SettingsDialogTest : public ::testing::Test, public ProgramFixture {
protected:
    // Constructs the new dialog first and then destroys the previous one, so widget pointers taken
    // before a second open() dangle afterwards. State that the dialog is meant to show has to be
    // set before this call.
    TSettingsForm &open() {
        form = std::make_unique<TSettingsForm>(program);
        form->show();
        return *form;
    }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(*form, name); }
    QComboBox *list(const QString &name) const { return child<QComboBox>(*form, name); }
    ColourPicker *picker(const QString &name) const { return child<ColourPicker>(*form, name); }
    void click(const char *button) const {
        QTest::mouseClick(child<QPushButton>(*form, QString::fromLatin1(button)), Qt::LeftButton);
    }
    void showPage(Page page) const { form->SPC->setCurrentIndex(page); }
    // Loads the file again on each call, so it sees what the last "OK" wrote. The fallback text
    // tells an absent key from one stored with an empty value, which the password check depends
    // on.
    QString saved(const char *section, const char *key) const {
        return IniFile::load(settingsPath(*state)).value(section, key, QStringLiteral("<missing>"));
    }
    bool settingsFileExists() const { return QFile::exists(settingsPath(*state)); }

    // Being a member of the derived class, the dialog is destroyed before the ProgramFixture base,
    // and so before the program it was constructed with.
    std::unique_ptr<TSettingsForm> form;
};

} // namespace

TEST_F(SettingsDialogTest, WindowPagesAndControls) {
    open();
    EXPECT_EQ(form->objectName(), "TSettingsForm");
    EXPECT_EQ(form->windowTitle(), "Settings");
    EXPECT_EQ(form->size(), QSize(600, 667));
    EXPECT_EQ(form->SPC->objectName(), "SPC");
    EXPECT_EQ(form->SPC->tabPosition(), QTabWidget::West);
    QStringList tabs;
    for (int i = 0; i < form->SPC->count(); ++i)
        tabs << form->SPC->tabText(i);
    EXPECT_EQ(tabs, QStringList({"General", "Connection", "Stand", "PSU Info", "Graph", "Channel tresholds",
                                 "Database"}));
    // Entries count from zero and ports from one, so the last of 32 entries, index 31, reads
    // COM32.
    EXPECT_EQ(list("PortList")->count(), 32);
    EXPECT_EQ(list("PortList")->itemText(31), "COM32");
    EXPECT_EQ(list("PortSpeedList")->count(), 12);
    EXPECT_EQ(list("PortHandshakingList")->itemText(4), "RTS on TX");
    EXPECT_EQ(list("DotShapeList")->itemText(1), "Circuit");
    EXPECT_EQ(list("MdacList")->count(), 2);
    EXPECT_TRUE(list("DeviceList")->isEditable());
    for (const char *name : {"M3V3Edit", "M12V8Edit", "C5VstbEdit", "MT4Edit", "AREFEdit", "FMCKEdit",
                             "PSUC11Edit", "PSUSerialEdit", "Vmin1", "Nmax11", "DWEdit", "DHEdit"})
        EXPECT_NE(edit(name), nullptr) << name;
    for (const char *name : {"GUIColorBox3", "ColorBox1", "ColorBox28"})
        EXPECT_NE(picker(name), nullptr) << name;
    // Captions sit beside their controls as buddies.
    QStringList captions;
    // Searching by buddy rather than by caption proves that each label is tied to the right
    // control; a correct text beside the wrong box would drop out of the list.
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->buddy() == edit("PSUC4Edit") || label->buddy() == picker("ColorBox14") ||
            label->buddy() == edit("C12V8Edit") || label->buddy() == list("MdacList"))
            captions << label->text();
    // Sorting makes the comparison independent of the order in which findChildren() returns the
    // labels. '+' sorts before the letters, so the current caption comes first.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"+12V1 current, A:", "Background:", "C12V8:", "MDAC_SELECT:"}));
    const auto groups = form->findChildren<QGroupBox *>();
    QStringList titles;
    for (const QGroupBox *g : groups)
        titles << g->title();
    // This asks only that these titles are present; further group boxes do not fail the test.
    for (const char *title :
         {"Logging", "PSU loading", "Measurements", "GUI", "COM port settings", "Calibrating",
          "PSU properties", "Graph", "Colors", "3.3V Channel", "5Vstb Channel", "12V8 Channel"})
        EXPECT_TRUE(titles.contains(title)) << title;
}

// The calibration edits take the focus row by row: each rail's M then C, then MT beside the stand's
// clock and reference values, then the MDAC list.
TEST_F(SettingsDialogTest, StandPageTabOrderGoesRowByRow) {
    open();
    QStringList expected;
    // Adds two names for each rail, M before C, so the list starts with M3V3Edit and C3V3Edit.
    // That first name has to be the widget from which the walk below starts.
    for (int n = 1; n <= ChannelCount; ++n)
        expected << 'M' + calibrationRail(n) + "Edit" << 'C' + calibrationRail(n) + "Edit";
    expected << "MT1Edit"
             << "AREFEdit"
             << "MT2Edit"
             << "FADCEdit"
             << "MT3Edit"
             << "FCPUEdit"
             << "MT4Edit"
             << "FMCKEdit"
             << "MdacList"
             << "bCalibrate";
    QStringList order;
    // The focus chain is circular and also holds widgets that Tab skips, hence the policy filter.
    // The loop ends once enough names are collected, so extra stops after bCalibrate are not
    // noticed, but one in between shifts the list and fails.
    for (QWidget *w = edit("M3V3Edit"); order.size() < expected.size(); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    EXPECT_EQ(order, expected);
}

// Each described value with a control: a new state of the control goes into memory on "OK",
// and a dialog opened afterwards shows it again.
class DescribedControls : public SettingsDialogTest {
protected:
    using Kind = DialogField::Kind;

    // The state each kind of control is put in: a text for edits, entry 1 for lists.
    static QString typedText(const SettingField &field) {
        // The kind is tested before the value's type, since an editable list bound to a string
        // would otherwise get "abc".
        if (field.dialog.kind == Kind::EditableList) return "/dev/ttyS9";
        // Floats are typed with three decimals because the reopened dialog formats them that way
        // and showsChange() compares text: "7.25" would be stored correctly yet come back as
        // "7.250".
        return std::holds_alternative<float *>(field.value)     ? "7.250"
               : std::holds_alternative<QString *>(field.value) ? "abc"
                                                                : "17";
    }
    // Puts one control into its test state without storing anything. showsChange() and
    // holdsChange() expect exactly these states, so a new kind has to be added to all three.
    void change(const SettingField &field) const {
        const DialogField &d = field.dialog;
        switch (d.kind) {
        case Kind::Edit:
            edit(d.name)->setText(typedText(field));
            break;
        case Kind::Check:
            // A check box has no fixed test state; it is flipped, which is why the two checking
            // methods take the expected state as an argument.
            child<QCheckBox>(*form, d.name)->toggle();
            break;
        case Kind::Colour:
            picker(d.name)->setColour(0x010203);
            break;
        case Kind::EditableList:
            list(d.name)->setCurrentText(typedText(field));
            break;
        case Kind::ListIndex:
        case Kind::ListText:
            list(d.name)->setCurrentIndex(1);
            break;
        }
    }
    // The control shows the state it was put in.
    bool showsChange(const SettingField &field, bool checked) const {
        const DialogField &d = field.dialog;
        switch (d.kind) {
        case Kind::Edit:
            return edit(d.name)->text() == typedText(field);
        case Kind::Check:
            return child<QCheckBox>(*form, d.name)->isChecked() == checked;
        case Kind::Colour:
            return picker(d.name)->colour() == 0x010203u;
        case Kind::EditableList:
            return list(d.name)->currentText() == typedText(field);
        case Kind::ListIndex:
        case Kind::ListText:
            return list(d.name)->currentIndex() == 1;
        }
        return false;
    }
    // Memory holds the value of that state.
    bool holdsChange(const SettingField &field, bool checked) const {
        // Follows the field's pointer to the stored value and picks the comparison by its type.
        // List captions are read from the dialog open at that moment, so form has to exist here
        // too.
        const DialogField &d = field.dialog;
        return std::visit(
            [&](auto *value) {
                using T = std::remove_pointer_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    return *value == checked;
                } else if constexpr (std::is_same_v<T, float>) {
                    // Exact comparison works because 7.25 has an exact binary form; a value such
                    // as 7.3 would bring float rounding into the test.
                    return *value == 7.25f;
                } else if constexpr (std::is_same_v<T, QString>) {
                    return *value ==
                           (d.kind == Kind::ListText ? list(d.name)->itemText(1) : typedText(field));
                } else {
                    // A ListIndex setting stores the entry's index plus d.first: with first at 1,
                    // entry 1 means 2. A ListText setting with a numeric type stores the number
                    // written in the caption. Widening to int64_t lets one comparison serve the
                    // integer types of different size and sign.
                    const int64_t expected = d.kind == Kind::Colour      ? 0x010203
                                             : d.kind == Kind::ListIndex ? 1 + d.first
                                             : d.kind == Kind::ListText  ? toInt32(list(d.name)->itemText(1))
                                                                         : 17;
                    return static_cast<int64_t>(*value) == expected;
                }
            },
            field.value);
    }
};

TEST_F(DescribedControls, EveryDescribedValueReachesItsControlAndBack) {
    // The fields carry pointers into state->settings and state->psu, not copies, so the same list
    // reads the new values after "OK".
    SettingFields fields = settingsFields(state->settings);
    for (const SettingField &field : psuFields(state->psu))
        fields.push_back(field);
    // Fields without a page have no control to look up and would fail the null check in the loop
    // below.
    std::erase_if(fields, [](const SettingField &f) { return f.dialog.page == DialogField::Page::None; });
    // General, Connection, Stand, PSU Info, Graph, the thresholds and the database page's edits.
    EXPECT_EQ(fields.size(), size_t(6 + 7 + 31 + 16 + 31 + 44 + 5));
    open();
    for (const SettingField &field : fields) {
        ASSERT_NE(child<QWidget>(*form, field.dialog.name), nullptr) << field.dialog.name.toStdString();
        change(field);
    }
    // One expected state serves every check box, so all described bool settings have to start out
    // equal to WriteLog. It is taken before "OK", which overwrites WriteLog.
    const bool checked = !state->settings.WriteLog;
    click("bOk");
    // A refused "OK" stores nothing lasting, so going on would only bury the real message under a
    // mismatch for each field.
    ASSERT_TRUE(prompts.failures.isEmpty()) << prompts.failures.join(' ').toStdString();
    open();
    for (const SettingField &field : fields) {
        EXPECT_TRUE(holdsChange(field, checked)) << field.key.toStdString();
        EXPECT_TRUE(showsChange(field, checked)) << field.dialog.name.toStdString();
    }
}

TEST_F(SettingsDialogTest, DatabasePageShowsEditsAndSavesWithoutAPassword) {
    // Every value here differs from what "Default" puts back further down, so the boxes can only
    // show it by reading the settings.
    state->settings.database.Driver = "postgresql";
    state->settings.database.Host = "/run/postgresql";
    state->settings.database.Port = 5433;
    state->settings.database.User = "stand7";
    state->settings.database.SslMode = "verify-full";
    open();
    showPage(Database);
    EXPECT_EQ(list("DatabaseSslModeList")->currentText(), "verify-full");
    list("DatabaseSslModeList")->setCurrentText("require");
    EXPECT_EQ(list("DatabaseDriverList")->currentIndex(), 1);
    EXPECT_EQ(edit("DatabaseHostEdit")->text(), "/run/postgresql");
    EXPECT_EQ(edit("DatabasePortEdit")->text(), "5433");
    EXPECT_EQ(edit("DatabaseUserEdit")->text(), "stand7");
    EXPECT_FALSE(edit("DatabasePathEdit")->isEnabled());
    EXPECT_TRUE(edit("DatabaseHostEdit")->isEnabled());
    // No box on any page takes a password.
    for (const QLineEdit *e : form->findChildren<QLineEdit *>())
        EXPECT_NE(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();

    // Entry 0 is sqlite and entry 1 postgresql. Changing the entry has to swap the enabled boxes
    // at once, without an "OK".
    list("DatabaseDriverList")->setCurrentIndex(0);
    EXPECT_TRUE(edit("DatabasePathEdit")->isEnabled());
    EXPECT_FALSE(edit("DatabaseHostEdit")->isEnabled());
    // The blanks around the path are there to be trimmed: the file must hold
    // "floor/results.sqlite".
    edit("DatabasePathEdit")->setText("  floor/results.sqlite ");
    edit("DatabasePortEdit")->setText("5432");
    click("bOk");
    EXPECT_EQ(saved("Database", "Driver"), "sqlite");
    EXPECT_EQ(saved("Database", "Path"), "floor/results.sqlite");
    // Server values are saved although the driver is now sqlite, so switching drivers does not
    // lose the port, user or SSL mode.
    EXPECT_EQ(saved("Database", "Port"), "5432");
    EXPECT_EQ(saved("Database", "User"), "stand7");
    EXPECT_EQ(saved("Database", "SslMode"), "require");
    EXPECT_EQ(saved("Database", "Password"), "<missing>");

    open();
    showPage(Database);
    click("bDefault");
    EXPECT_EQ(edit("DatabasePathEdit")->text(), "results.sqlite");
    EXPECT_EQ(edit("DatabaseUserEdit")->text(), "");
    EXPECT_EQ(list("DatabaseSslModeList")->currentText(), "prefer");
}

TEST_F(SettingsDialogTest, TestConnectionSaysWhatHappened) {
    open();
    showPage(Database);
    QLabel *result = child<QLabel>(*form, "DatabaseTestResult");
    ASSERT_NE(result, nullptr);
    const struct {
        QString path;
        const char *expected;
    } cases[] = {
        {"results.sqlite", "Connected to "},
        {folder.filePath("no-such-folder/results.sqlite"), "cannot be opened or created"},
    };
    for (const auto &c : cases) {
        edit("DatabasePathEdit")->setText(c.path);
        click("bTestConnection");
        // The outcome arrives later, so the test waits until the label is neither empty nor
        // "Testing...". In the second round the label still holds the first result, so the click
        // itself has to replace that text for the wait to mean anything.
        ASSERT_TRUE(waitUntil([&] { return result->text() != "Testing..." && !result->text().isEmpty(); }));
        EXPECT_TRUE(result->text().contains(c.expected)) << result->text().toStdString();
    }
    // A port that is not one is refused before anything is tried.
    edit("DatabasePortEdit")->setText("0");
    // "0" converts to an integer without trouble, so this reaches the range check rather than the
    // conversion message.
    click("bTestConnection");
    EXPECT_EQ(prompts.failures,
              QStringList{"The database server's port must be 1 to 65535; 0 is not a port"});
    // A refusal must not leave the button disabled, or the operator could not try again after
    // correcting the port.
    EXPECT_TRUE(child<QPushButton>(*form, "bTestConnection")->isEnabled());
    // Testing stores nothing.
    EXPECT_FALSE(settingsFileExists());
}

TEST_F(SettingsDialogTest, AlwaysOpensOnGeneral) {
    open();
    showPage(Thresholds);
    click("bCancel");
    EXPECT_EQ(open().SPC->currentIndex(), General);
}

TEST_F(SettingsDialogTest, TypingFiltersAndLengths) {
    open();
    // Keys are appended to the text already shown and filtered one character at a time, not as a
    // number. "15.916" plus "a1.5x" loses only the letters and gains a second dot; "100" plus
    // "-2." loses the minus. PSUC1Edit and DWEdit are already at their length limit, so the key is
    // ignored, while Vmin1 takes even a letter.
    const struct {
        const char *edit, *typed, *result;
    } cases[] = {{"M3V3Edit", "a1.5x", "15.9161.5"},
                 {"GVTimerEdit", "-2.", "1002."},
                 {"PSUPowerEdit", "1.2", "012"},
                 {"PSUC1Edit", "7", "20"},
                 {"DWEdit", "3", "5"},
                 {"Vmin1", "x", "3.135x"},
                 {"PSUVendorEdit", "A.b", "A.b"}};
    for (const auto &c : cases) {
        QLineEdit *e = edit(c.edit);
        e->setFocus();
        // Moves the cursor behind the text and drops any selection, so the keys append instead of
        // replacing what is there.
        e->end(false);
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.result) << c.edit;
    }
    QLineEdit *dw = edit("DWEdit");
    dw->clear();
    QTest::keyClicks(dw, "34");
    EXPECT_EQ(dw->text(), "3");
    // Backspace has to work in a box that is at its limit, so the filter may only hold back
    // characters that add text.
    QTest::keyClick(dw, Qt::Key_Backspace);
    EXPECT_EQ(dw->text(), "");
    const struct {
        const char *edit;
        int limit;
    } limits[] = {{"PSUPowerEdit", 4}, {"PSUC7Edit", 2}, {"DHEdit", 1}};
    for (const auto &l : limits) {
        QLineEdit *e = edit(l.edit);
        e->clear();
        QTest::keyClicks(e, "123456789");
        EXPECT_EQ(e->text(), QString("123456789").left(l.limit)) << l.edit;
    }
}

// The typing limits are for typing: what the program writes into a box stays whole, goes back
// into the settings whole, and can still be shortened a character at a time.
TEST_F(SettingsDialogTest, ValuesLongerThanTheTypingLimitStayWhole) {
    // Each value is longer than its box lets one type, such as five digits where four are allowed.
    // QLineEdit::setMaxLength() would cut 65535 to 6553 when the text is set, and "OK" would then
    // store the shortened number.
    state->psu.Power = 65535;
    state->psu.MaxCurrent[10] = 300;
    state->settings.DotWidth = 12;
    state->settings.DotHeight = 10;
    open();
    const std::pair<const char *, const char *> shown[] = {
        {"PSUPowerEdit", "65535"}, {"PSUC11Edit", "300"}, {"DWEdit", "12"}, {"DHEdit", "10"}};
    for (const auto &[name, text] : shown)
        EXPECT_EQ(edit(name)->text(), text) << name;
    click("bOk");
    EXPECT_EQ(state->psu.Power, 65535);
    EXPECT_EQ(state->psu.MaxCurrent[10], 300);
    EXPECT_EQ(state->settings.DotWidth, 12);
    EXPECT_EQ(state->settings.DotHeight, 10);
    EXPECT_EQ(saved("PSU", "MaxCurrent11"), "300");

    open();
    QLineEdit *power = edit("PSUPowerEdit");
    power->setFocus();
    power->end(false);
    // One Backspace leaves four characters, exactly the typing limit, so the "9" that follows is
    // refused.
    QTest::keyClick(power, Qt::Key_Backspace);
    EXPECT_EQ(power->text(), "6553");
    QTest::keyClicks(power, "9");
    EXPECT_EQ(power->text(), "6553");
}

TEST_F(SettingsDialogTest, SettingsShownInTheirForms) {
    // A reference, so the checks after "OK" read what the dialog stored and not the values
    // assigned here.
    Settings &s = state->settings;
    s.Speed = 57600;
    s.Parity = "EVEN";
    s.Port = 40;           // no entry
    s.Color[1] = 0x123456; // no name
    s.calibration.MDAC = 1;
    state->psu.Vendor = "Maker";
    open();
    EXPECT_EQ(edit("LVRatioEdit")->text(), "0.800");
    EXPECT_EQ(edit("M3V3Edit")->text(), "15.916");
    EXPECT_EQ(edit("C3V3Edit")->text(), "5.700");
    EXPECT_EQ(edit("MT1Edit")->text(), "0.000");
    EXPECT_EQ(edit("FCPUEdit")->text(), "18432000");
    EXPECT_EQ(edit("Vmax4")->text(), "12.600");
    EXPECT_EQ(edit("Nmax4")->text(), "120");
    EXPECT_EQ(edit("PSUVendorEdit")->text(), "Maker");
    EXPECT_EQ(list("PortSpeedList")->currentText(), "57600");
    // The entry is found regardless of case, and "OK" then stores the list's own spelling, so
    // "EVEN" becomes "even" in memory and in the file.
    EXPECT_EQ(list("PortParityList")->currentText(), "even");
    // The list ends at COM32, so port 40 selects nothing; index -1 must not be turned into a port
    // number on "OK".
    EXPECT_EQ(list("PortList")->currentIndex(), -1);
    EXPECT_EQ(list("MdacList")->currentIndex(), 1);
    EXPECT_EQ(picker("ColorBox2")->colour(), 0x123456u);
    EXPECT_EQ(picker("ColorBox1")->colour(), 255u);

    click("bOk");
    EXPECT_EQ(s.Parity, "even");
    EXPECT_EQ(s.Port, 40); // a list without a selection keeps its setting
    EXPECT_EQ(saved("Connection", "Parity"), "even");
    // Colours are written in decimal, so 0x123456 is stored as 1193046. Array index 1 belongs to
    // ColorBox2 and to the key Color2.
    EXPECT_EQ(saved("Graph", "Color2"), QString::number(0x123456));
}

// One row: the box to spoil, the text put into it and the exact message "OK" has to report.
struct ConversionCase {
    const char *edit, *text, *message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ConversionCase. It makes a failing row print its box and text instead of raw bytes.
void PrintTo(const ConversionCase &c, std::ostream *os) {
    *os << c.edit << " " << c.text;
}

class SettingsDialogConversion : public SettingsDialogTest,
                                 public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(SettingsDialogConversion, OkStopsWithTheMessageAndStaysOpen) {
    const ConversionCase c = GetParam();
    // With the stand connected a successful "OK" would send the load ratio, so the empty write
    // list below proves that the failure comes before any sending.
    port.opened = true;
    state->link.StandConnected = true;
    open();
    child<QCheckBox>(*form, "cbEnableLog")->setChecked(true);
    // setText() bypasses the typing filters, which lets a row hold text that could not be typed,
    // such as "10.5" in a box limited by them.
    edit(c.edit)->setText(c.text);
    click("bOk");
    EXPECT_EQ(prompts.failures, QStringList{c.message});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(state->settings.WriteLog); // taken before the failure
    EXPECT_FALSE(settingsFileExists());
    EXPECT_TRUE(port.writes.isEmpty());
    click("bCancel"); // what the failed "OK" took is not kept
    EXPECT_FALSE(state->settings.WriteLog);
}

// The rows separate two stages. "70000" already fails conversion for the interval and the database
// port, while "0" and "9" convert and are then refused by a limit with its own message. Empty text
// is an error for both number types.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsDialogConversion,
    ::testing::Values(
        ConversionCase{"GVTimerEdit", "10.5", "'10.5' is not a valid integer value"},
        ConversionCase{"LVRatioEdit", "", "'' is not a valid floating point value"},
        ConversionCase{"GVTimerEdit", "70000", "'70000' is not a valid integer value"},
        ConversionCase{"GVTimerEdit", "0", "The polling interval must be at least 10 ms; 0 ms is too short"},
        ConversionCase{"GVTimerEdit", "9", "The polling interval must be at least 10 ms; 9 ms is too short"},
        ConversionCase{"PSUPowerEdit", "", "'' is not a valid integer value"},
        ConversionCase{"DHEdit", ".", "'.' is not a valid integer value"},
        ConversionCase{"Vmin3", "1,5", "'1,5' is not a valid floating point value"},
        ConversionCase{"Nmax11", "120.5", "'120.5' is not a valid integer value"},
        ConversionCase{"DatabasePortEdit", "70000", "'70000' is not a valid integer value"},
        ConversionCase{"DatabasePortEdit", "", "'' is not a valid integer value"},
        ConversionCase{"DatabasePortEdit", "0",
                       "The database server's port must be 1 to 65535; 0 is not a port"}),
    korvane::test::RowName());

TEST_F(SettingsDialogTest, DefaultResetsOnlyThePageOnShow) {
    open();
    // "9" is a marker: a box still showing it was not reset. findChildren() also returns the line
    // edit inside an editable combo box, so those lists are marked as well.
    for (QLineEdit *e : form->findChildren<QLineEdit *>())
        e->setText("9");
    for (ColourPicker *p : form->findChildren<ColourPicker *>())
        p->setColour(0x010203);
    for (const char *name : {"PortList", "PortSpeedList", "PortParityList", "DotShapeList"})
        list(name)->setCurrentIndex(2);

    showPage(Stand);
    click("bDefault");
    // On this page "Default" leaves the calibration value as it was typed.
    EXPECT_EQ(edit("M3V3Edit")->text(), "9");

    showPage(General);
    click("bDefault");
    EXPECT_EQ(edit("LVRatioEdit")->text(), "0.80");
    // Even on the page shown, "Default" resets only some boxes: the load ratio returns to 0.80
    // while the polling interval keeps its marker. PSUPowerEdit below behaves the same way.
    EXPECT_EQ(edit("GVTimerEdit")->text(), "9");
    EXPECT_EQ(picker("GUIColorBox2")->colour(), 15132415u);
    EXPECT_EQ(picker("ColorBox1")->colour(), 0x010203u); // another page

    showPage(Connection);
    click("bDefault");
    EXPECT_EQ(list("PortList")->currentText(), "COM1");
    EXPECT_EQ(list("PortSpeedList")->currentText(), "115200");
    EXPECT_EQ(list("PortParityList")->currentText(), "none");

    showPage(PsuInfo);
    click("bDefault");
    EXPECT_EQ(edit("PSUC1Edit")->text(), "20");
    EXPECT_EQ(edit("PSUC3Edit")->text(), "10");
    EXPECT_EQ(edit("PSUPowerEdit")->text(), "9");

    showPage(Graph);
    click("bDefault");
    EXPECT_EQ(list("DotShapeList")->currentText(), "Rectangle");
    EXPECT_EQ(edit("DWEdit")->text(), "2");
    EXPECT_EQ(edit("DHEdit")->text(), "2");
    EXPECT_EQ(picker("ColorBox13")->colour(), 16715023u);
    // The thresholds page has not been reset yet, so its marker must survive; the next block then
    // resets this same box.
    EXPECT_EQ(edit("Vmin1")->text(), "9");

    showPage(Thresholds);
    click("bDefault");
    EXPECT_EQ(edit("Vmin1")->text(), "3.135");
    EXPECT_EQ(edit("Vmax1")->text(), "3.465");
    EXPECT_EQ(edit("Imax1")->text(), "30.000");
    EXPECT_EQ(edit("Vmin4")->text(), "11.400");
    EXPECT_EQ(edit("Nmax1")->text(), "50");
    EXPECT_EQ(edit("Nmax4")->text(), "120");
    EXPECT_EQ(state->settings.threshold(1).Vmin, defaultThreshold(1).Vmin); // nothing taken yet
}

TEST_F(SettingsDialogTest, DefaultThresholdsThenOkSaves) {
    // Values unlike the defaults, so the saved numbers can only come from the "Default" click.
    state->settings.thresholds[0] = {1, 2, 3, 4};
    open();
    showPage(Thresholds);
    click("bDefault");
    click("bOk");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Thresholds are written with 15 significant digits of the stored float, and the float nearest
    // to 3.135 is 3.13499999046326. The stand's values and the load ratio are written with three
    // decimals instead.
    EXPECT_EQ(saved("Tresholds", "Vmin1"), "3.13499999046326");
    EXPECT_EQ(saved("Tresholds", "Vmax1"), "3.46499991416931");
    EXPECT_EQ(saved("Tresholds", "Imax1"), "30");
    EXPECT_EQ(saved("Tresholds", "Nmax1"), "50");
    EXPECT_EQ(saved("ATS", "steps"), "200"); // empty boxes: the value in memory
}

TEST_F(SettingsDialogTest, OkSendsLoadRatioOnlyWhenConnected) {
    // The file has to be written in both rounds; only the frame depends on the connection. The
    // frame carries the ratio in hundredths with three digits, so 0.800 becomes 080. Clearing the
    // writes keeps the rounds apart.
    for (bool connected : {false, true}) {
        port.opened = connected;
        state->link.StandConnected = connected;
        port.writes.clear();
        open();
        click("bOk");
        EXPECT_EQ(saved("General", "LVRatio"), "0.800");
        EXPECT_EQ(port.writes, connected ? QList<QByteArray>{"!SLC;080;#"} : QList<QByteArray>{});
    }
}

TEST_F(SettingsDialogTest, ShortestPollIntervalIsTaken) {
    open();
    // 10 is the lowest interval accepted; the conversion rows cover 9, just below it.
    edit("GVTimerEdit")->setText("10");
    click("bOk");
    EXPECT_TRUE(prompts.failures.isEmpty());
    EXPECT_EQ(saved("General", "GVTimeout"), "10");
}

// Cancel after "Calibrate" keeps only what the stand received; a later "OK" writes nothing
// else of that session.
TEST_F(SettingsDialogTest, CalibrateSendsTheEditsAndCancelKeepsOnlyThem) {
    port.opened = true;
    state->psu.Power = 500;
    open();
    // One edit on each of several pages: the calibration values should outlive "Cancel", while the
    // threshold, interval, power and colour should not.
    edit("M3V3Edit")->setText("1.5");
    list("MdacList")->setCurrentIndex(1);
    edit("Vmin1")->setText("1.000");
    edit("GVTimerEdit")->setText("250");
    edit("PSUPowerEdit")->setText("650");
    picker("ColorBox1")->setColour(0x010203);
    showPage(Stand);
    click("bCalibrate");
    ASSERT_EQ(port.writes.size(), 27);
    // A frame holds its index, the whole part and the thousandths, each part padded to at least
    // four digits: 1.5 becomes 0001 and 0500.
    EXPECT_EQ(port.writes[0], "!STR;00;0001;0500;#");
    EXPECT_EQ(port.writes[25], "!STR;25;0001;0000;#");
    EXPECT_EQ(port.writes[26], "!STR;26;0003;0300;#");
    EXPECT_TRUE(form->isVisible());
    click("bCancel");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(settingsFileExists());
    EXPECT_EQ(state->settings.calibration.M[0], 1.5f);
    EXPECT_EQ(state->settings.calibration.MDAC, 1);
    // The untouched state started from the defaults, so comparing with a fresh set shows that
    // "Cancel" took back what "Calibrate" did not send.
    const Settings defaults = defaultSettings();
    EXPECT_EQ(state->settings.threshold(1).Vmin, defaults.threshold(1).Vmin);
    EXPECT_EQ(state->settings.GVTimeout, defaults.GVTimeout);
    EXPECT_EQ(state->settings.Color[0], defaults.Color[0]);
    EXPECT_EQ(state->psu.Power, 500);

    open();
    EXPECT_EQ(edit("M3V3Edit")->text(), "1.500");
    EXPECT_EQ(edit("Vmin1")->text(), "3.135");
    // This "OK" saves the calibration that was kept, and the other keys have to show the old
    // values: an interval of 100, not the 250 typed in the cancelled session.
    click("bOk");
    EXPECT_EQ(saved("Tresholds", "Vmin1"), "3.13499999046326");
    EXPECT_EQ(saved("General", "GVTimeout"), "100");
    EXPECT_EQ(saved("Stand", "M3V3"), "1.500");
}

// Edits show five significant digits: OK and "Calibrate" must not put that rounding over the
// values the operator left alone, which the calibration frames carry; a typed value is taken.
TEST_F(SettingsDialogTest, UntouchedFloatsKeepTheirExactValues) {
    StandCalibration &c = state->settings.calibration;
    c.M[0] = 1234.567f;
    c.C[0] = 123456.0f;
    c.M[10] = 0.0012345678f;
    state->settings.LVRatio = 0.123456f;
    port.opened = true;
    open();
    // Asserted first because the test proves nothing unless the shown text has really lost digits:
    // 1234.567 appears as 1234.600, and reading that back would store 1234.6.
    ASSERT_EQ(edit("M3V3Edit")->text(), "1234.600");
    ASSERT_EQ(edit("C3V3Edit")->text(), "1.2346E+005");
    edit("C12V8Edit")->setText("2.5");
    showPage(Stand);
    click("bCalibrate");
    ASSERT_EQ(port.writes.size(), 27);
    // The frames carry the exact values and not the shown text. Indices 0 to 10 are the M values
    // and 11 to 21 the C values, so C[0] travels in frame 11; its six digits show that four is
    // only a minimum width.
    EXPECT_EQ(port.writes[0], "!STR;00;1234;0567;#");
    EXPECT_EQ(port.writes[11], "!STR;11;123456;0000;#");
    // "OK" follows "Calibrate" in the same dialog, so the boxes still show rounded text and must
    // be recognised as untouched a second time.
    click("bOk");
    EXPECT_EQ(c.M[0], 1234.567f);
    EXPECT_EQ(c.C[0], 123456.0f);
    EXPECT_EQ(c.M[10], 0.0012345678f);
    EXPECT_EQ(c.C[10], 2.5f);
    EXPECT_EQ(state->settings.LVRatio, 0.123456f);
    EXPECT_EQ(saved("Stand", "M3V3"), "1234.567");
    EXPECT_EQ(saved("Stand", "C3V3"), "123456.000");
}

TEST_F(SettingsDialogTest, CalibrateWithABadFieldSendsNothing) {
    port.opened = true;
    open();
    // The boxes before this one hold good values, so an empty write list shows that all edits are
    // converted before the first frame goes out. Otherwise the stand would be left with half a
    // calibration.
    edit("AREFEdit")->setText("");
    click("bCalibrate");
    EXPECT_EQ(prompts.failures, QStringList{"'' is not a valid floating point value"});
    EXPECT_TRUE(port.writes.isEmpty());
}

TEST_F(SettingsDialogTest, UnwritableSettingsFileStopsOk) {
    // An ordinary file stands where the settings folder should be, so creating settings.ini below
    // it fails whatever rights the user running the test has.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    state->basePath = folder.filePath("blocker") + '/';
    open();
    click("bOk");
    EXPECT_EQ(prompts.failures, QStringList{"Unable to write to " + folder.filePath("blocker/settings.ini")});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SettingsDialogTest, ProfileLoadAndSaveGoThroughThePage) {
    const QString profile = folder.filePath("psu.ini");
    {
        // The inner block closes and flushes the file before the dialog reads it.
        QFile f(profile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PSU]\nVendor=Acme\nPower=650\n");
    }
    open();
    // File names queued here answer the file dialogs in order, and an empty string stands for a
    // cancelled one.
    prompts.fileNames = {profile};
    click("bLoadPSU");
    EXPECT_EQ(prompts.fileDialogs, QStringList{"open Config files (*.ini) "});
    EXPECT_EQ(edit("PSUVendorEdit")->text(), "Acme");
    EXPECT_EQ(edit("PSUPowerEdit")->text(), "650");
    EXPECT_EQ(edit("PSUC3Edit")->text(), "10");
    EXPECT_TRUE(state->psu.Vendor.isEmpty()); // global record untouched until OK

    // ".ini" is appended to "psu600" and also to "PSU600.INI", since the match is case-sensitive;
    // "old.ini.bak" already contains it and stays as it is. Saving takes the values from the page,
    // as the record in memory is still empty.
    const struct {
        const char *chosen, *written;
    } names[] = {{"psu600", "psu600.ini"}, {"PSU600.INI", "PSU600.INI.ini"}, {"old.ini.bak", "old.ini.bak"}};
    for (const auto &n : names) {
        prompts.fileNames = {folder.filePath(n.chosen)};
        click("bSavePSU");
        EXPECT_EQ(IniFile::load(folder.filePath(n.written)).value("PSU", "Power", ""), "650") << n.written;
    }
    // psu600.ini exists now: typed without its extension, it is still asked about.
    edit("PSUPowerEdit")->setText("700");
    // Two answers are needed: after the refusal to replace psu600.ini the file dialog comes up
    // again, and the empty name cancels it. The 700 typed above must not reach the file.
    prompts.fileNames = {folder.filePath("psu600"), QString()};
    prompts.answers = {false};
    click("bSavePSU");
    EXPECT_EQ(prompts.questions,
              QStringList{"Confirm Save As: psu600.ini already exists.\nDo you want to replace it?"});
    EXPECT_EQ(IniFile::load(folder.filePath("psu600.ini")).value("PSU", "Power", ""), "650");
    edit("PSUPowerEdit")->setText("650");
    prompts.fileNames = {QString()}; // cancelled
    click("bSavePSU");
    click("bCancel");
    EXPECT_TRUE(state->psu.Vendor.isEmpty());
    EXPECT_FALSE(settingsFileExists());

    open();
    // Loading a file that does not exist is not reported as a failure; the page shows an empty
    // vendor and a power of 0.
    prompts.fileNames = {folder.filePath("missing.ini")};
    click("bLoadPSU");
    EXPECT_EQ(edit("PSUVendorEdit")->text(), "");
    EXPECT_EQ(edit("PSUPowerEdit")->text(), "0");
    prompts.fileNames = {profile};
    click("bLoadPSU");
    click("bOk");
    EXPECT_EQ(state->psu.Vendor, "Acme");
    EXPECT_EQ(saved("PSU", "Power"), "650");
    EXPECT_TRUE(prompts.failures.isEmpty());
}

TEST(ColourPickerTest, ValuesPassUnchangedAndCustomAsks) {
    ColourPicker picker;
    picker.setColour(fromQColor(QColor(Qt::red)));
    EXPECT_EQ(picker.currentText(), "red");
    // A colour without a named entry shows as "Custom..." but keeps its exact value instead of
    // moving to the nearest name.
    picker.setColour(0xABCDEF);
    EXPECT_EQ(picker.colour(), 0xABCDEFu);
    EXPECT_EQ(picker.currentText(), "Custom...");

    std::optional<ColourValue> answer = 0x00FF00; // named: lime
    ColourValue offered = 0;
    // Stands in for the colour dialog. It captures answer by reference, so the reset further down
    // changes what the next call returns.
    picker.chooseCustom = [&](ColourValue current) {
        offered = current;
        return answer;
    };
    // Entry 0 is the one that asks for a custom colour. The signal is emitted by hand because
    // QComboBox sends activated only for a user's choice, not for a change made by code.
    picker.activated(0);
    EXPECT_EQ(offered, 0xABCDEFu);
    EXPECT_EQ(picker.colour(), 0x00FF00u);
    answer.reset(); // cancelled: the colour stays
    picker.activated(0);
    EXPECT_EQ(picker.colour(), 0x00FF00u);
}
