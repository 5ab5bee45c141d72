/*
 * Shows the program's settings and PSU record in a modal dialog and, on OK, takes them back, saves
 * and applies them. Described fields drive the controls: each SettingField pairs a pointer into a
 * Settings or PsuProperties with a control's name and kind, and showField and takeField copy in
 * either direction by that kind. Taking writes straight into the program's state and can stop
 * halfway with an exception, so copies made at opening let reject put the state back. An active
 * plan greys the controls of the values it holds and is laid over what was taken before anything
 * is saved.
 */
#include "app/dialogs/SettingsDialog.h"

#include "app/dialogs/ColourPicker.h"
#include "app/dialogs/DatabasePage.h"
#include "app/dialogs/SettingsDialogPages.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"
#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "operations/settings/ApplySettings.h"
#include "operations/settings/Calibration.h"
#include "operations/settings/SettingsFile.h"
#include "plans/TestPlan.h"
#include "platform/SaveName.h"
#include "settings/PsuProfile.h"
#include "settings/SettingsDescription.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <utility>

namespace korvane {

namespace {

namespace dialog = names::settingsDialog;

// Indexes into the tab widget, so buildSettingsPages must add its tabs in this order.
enum Page { GeneralPage, ConnectionPage, StandPage, PsuInfoPage, GraphPage, ThresholdsPage, DatabasePage };

const QString ProfileFilter = QStringLiteral("Config files (*.ini)");

using DialogPage = DialogField::Page;
using DialogKind = DialogField::Kind;

// The order the dialog has always taken its pages in: a control that does not convert leaves
// the pages after it untaken.
constexpr DialogPage TakeOrder[] = {DialogPage::General,    DialogPage::Graph, DialogPage::PsuInfo,
                                    DialogPage::Connection, DialogPage::Stand, DialogPage::Thresholds,
                                    DialogPage::Database};

// Every tab is a described page, in tab order.
static_assert(static_cast<int>(DialogPage::General) == GeneralPage + 1 &&
              static_cast<int>(DialogPage::Connection) == ConnectionPage + 1 &&
              static_cast<int>(DialogPage::Stand) == StandPage + 1 &&
              static_cast<int>(DialogPage::PsuInfo) == PsuInfoPage + 1 &&
              static_cast<int>(DialogPage::Graph) == GraphPage + 1 &&
              static_cast<int>(DialogPage::Thresholds) == ThresholdsPage + 1 &&
              static_cast<int>(DialogPage::Database) == DatabasePage + 1);

// A described page is numbered one above its tab, so tab 0 gives General and tab 6 Database. A tab
// outside that range, such as -1 for no current tab, gives None.
DialogPage describedPage(int tab) {
    return tab >= GeneralPage && tab <= DatabasePage ? static_cast<DialogPage>(tab + 1) : DialogPage::None;
}

// takeFloat compares an edit's text with text made here, so one value must give the same text each
// time.
template <typename T> QString shownText(const T &value) {
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, float>)
        return FormatFixed(value, 5, 3);
    else
        return QString::number(value);
}

} // namespace

TSettingsForm::TSettingsForm(Program &program, QWidget *parent)
    : QDialog(parent), program_(program), opened_(program.state.settings), openedPsu_(program.state.psu) {
    setObjectName(dialog::TSettingsForm);
    setWindowTitle(QStringLiteral("Settings"));
    // CustomizeWindowHint drops the default title bar set, leaving just the parts listed. There is
    // no maximise button, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(600, 667);

    auto *layout = new QVBoxLayout(this);
    auto *planNote = new QLabel;
    planNote->setObjectName(dialog::SettingsPlanNote);
    planNote->setWordWrap(true);
    layout->addWidget(planNote);
    SPC = new QTabWidget;
    SPC->setObjectName(dialog::SPC);
    SPC->setTabPosition(QTabWidget::West);
    buildSettingsPages(SPC);
    layout->addWidget(SPC, 1);
    auto *bottom = new QHBoxLayout;
    const std::pair<QLatin1StringView, const char *> buttons[] = {
        {dialog::bDefault, "Default"}, {dialog::bOk, "OK"}, {dialog::bCancel, "Cancel"}};
    for (const auto &[name, text] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(text));
        button->setObjectName(name);
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    bottom->addStretch();
    layout->addLayout(bottom);

    // Buttons are looked up under the form, those inside the tabs included, so the pages and the
    // bottom row must already be in its layout.
    const auto bind = [this](QLatin1StringView name, void (TSettingsForm::*slot)()) {
        connect(child<QPushButton>(*this, name), &QPushButton::clicked, this, slot);
    };
    bind(dialog::bDefault, &TSettingsForm::bDefaultClick);
    bind(dialog::bOk, &TSettingsForm::bOkClick);
    bind(dialog::bCancel, &TSettingsForm::bCancelClick);
    bind(dialog::bCalibrate, &TSettingsForm::bCalibrateClick);
    bind(dialog::bLoadPSU, &TSettingsForm::bLoadPSUClick);
    bind(dialog::bSavePSU, &TSettingsForm::bSavePSUClick);
    connect(child<QPushButton>(*this, dialog::bTestConnection), &QPushButton::clicked, this, [this] {
        RunHandler(program_, [this] {
            // The arguments are evaluated before the call, so a port that does not convert throws
            // here and no test starts.
            testDatabaseFromControls(*SPC->widget(DatabasePage), databaseFromControls(),
                                     program_.state.basePath);
        });
    });

    list(dialog::PortList)->setCurrentIndex(0);
    SettingsToControls();
    showPlanHolds();
    SPC->setCurrentIndex(GeneralPage);
    // Without a parent to be placed over, the form is centred on the primary screen. With a free
    // area of 1920 by 1080 the centre is (959, 539) and the form's own is (299, 333), so its
    // corner goes to (660, 206).
    if (!parent) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

QLineEdit *TSettingsForm::edit(const QString &name) const {
    return child<QLineEdit>(*this, name);
}
QComboBox *TSettingsForm::list(const QString &name) const {
    return child<QComboBox>(*this, name);
}
ColourPicker *TSettingsForm::picker(const QString &name) const {
    return child<ColourPicker>(*this, name);
}

float TSettingsForm::takeFloat(const QString &name) const {
    const QString text = edit(name)->text();
    // Compares texts, not whether the user typed: retyping the shown text also gives the exact
    // value back. A reset text set by defaultPage is not recorded here, so it is parsed unless it
    // happens to equal the recorded text.
    if (const auto shown = shownFloats_.constFind(name); shown != shownFloats_.cend() && shown->text == text)
        return shown->value;
    // A value beyond the float range would turn into infinity.
    const float value = static_cast<float>(toDouble(text));
    // For example, 1e39 is a valid double but lies above the largest float, about 3.4e38.
    if (!std::isfinite(value)) throw ConversionError(invalidFloatText(text));
    return value;
}

// Parses as a signed 32-bit number first, then checks the setting's own range. For a uint16_t,
// 65535 passes, while 65536 and -1 throw instead of wrapping to 0 and 65535. An unsigned 32-bit
// setting can therefore be given at most 2147483647.
template <typename T> T TSettingsForm::takeInteger(const QString &name) const {
    const QString text = edit(name)->text();
    const int32_t value = toInt32(text);
    // A number that does not fit the setting is no more a valid value than a word.
    if (!std::in_range<T>(value)) throw ConversionError(invalidIntegerText(text));
    return static_cast<T>(value);
}

// The lambda is compiled for every type the variant can hold, so the if constexpr tests leave out
// code that would not fit the type. A kind that does not suit the field's type shows nothing and
// raises no error.
void TSettingsForm::showField(const SettingField &field) {
    const DialogField &d = field.dialog;
    std::visit(
        [&](auto *value) {
            using T = std::remove_pointer_t<decltype(value)>;
            switch (d.kind) {
            case DialogKind::Edit:
                if constexpr (!std::is_same_v<T, bool>) edit(d.name)->setText(shownText(*value));
                // Replaced at each showing, so after "Default" or a loaded profile an untouched
                // edit gives back that new value, not the one the dialog opened with.
                if constexpr (std::is_same_v<T, float>)
                    shownFloats_.insert(d.name, {shownText(*value), *value});
                break;
            case DialogKind::Check:
                if constexpr (std::is_same_v<T, bool>) child<QCheckBox>(*this, d.name)->setChecked(*value);
                break;
            case DialogKind::Colour:
                if constexpr (std::is_same_v<T, ColourValue>) picker(d.name)->setColour(*value);
                break;
            case DialogKind::ListIndex:
                if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                    QComboBox *box = list(d.name);
                    // The list's first entry stands for d.first: with first 1, the value 3 selects
                    // index 2. Subtracting in 64 bits makes a value below first negative instead
                    // of wrapping. A value outside the list selects nothing, and takeField then
                    // leaves the setting alone.
                    const int64_t index = static_cast<int64_t>(*value) - d.first;
                    box->setCurrentIndex(index >= 0 && index < box->count() ? static_cast<int>(index) : -1);
                }
                break;
            case DialogKind::ListText:
                if constexpr (!std::is_same_v<T, bool>) {
                    QComboBox *box = list(d.name);
                    // MatchFixedString ignores case. A text the list lacks gives -1, which clears
                    // the selection and so keeps the setting on taking.
                    box->setCurrentIndex(box->findText(shownText(*value), Qt::MatchFixedString));
                }
                break;
            case DialogKind::EditableList:
                if constexpr (std::is_same_v<T, QString>) list(d.name)->setCurrentText(*value);
                break;
            }
        },
        field.value);
}

// Writes through the field's pointer into the record the field list was made from; const covers
// only the form. The value is assigned after conversion and checks, so a throw leaves this field
// as it was.
void TSettingsForm::takeField(const SettingField &field) const {
    const DialogField &d = field.dialog;
    std::visit(
        [&](auto *value) {
            using T = std::remove_pointer_t<decltype(value)>;
            constexpr bool isInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
            switch (d.kind) {
            case DialogKind::Edit:
                if constexpr (std::is_same_v<T, float>) {
                    *value = takeFloat(d.name);
                } else if constexpr (std::is_same_v<T, QString>) {
                    // A maxLength of 0 means the text is taken whole.
                    const QString text = edit(d.name)->text();
                    *value = field.maxLength > 0 ? cutPsuText(text, field.maxLength) : text;
                } else if constexpr (isInteger) {
                    T taken = takeInteger<T>(d.name);
                    // A number that is too small is refused with the field's own message if it has
                    // one, otherwise raised: with least 1, a typed 0 is stored as 1.
                    if (static_cast<int64_t>(taken) < d.least) {
                        if (d.refuseBelow) throw Failure(d.refuseBelow(static_cast<int>(taken)));
                        taken = static_cast<T>(d.least);
                    }
                    *value = taken;
                }
                break;
            case DialogKind::Check:
                if constexpr (std::is_same_v<T, bool>) *value = child<QCheckBox>(*this, d.name)->isChecked();
                break;
            case DialogKind::Colour:
                if constexpr (std::is_same_v<T, ColourValue>) *value = picker(d.name)->colour();
                break;
            // A list without a selected entry keeps the setting as it was.
            case DialogKind::ListIndex:
                if constexpr (isInteger) {
                    const QComboBox *box = list(d.name);
                    if (box->currentIndex() >= 0) *value = static_cast<T>(box->currentIndex() + d.first);
                }
                break;
            case DialogKind::ListText: {
                const QComboBox *box = list(d.name);
                if (box->currentIndex() < 0) break;
                if constexpr (std::is_same_v<T, QString>)
                    *value = box->currentText();
                else if constexpr (isInteger)
                    *value = static_cast<T>(toInt32(box->currentText()));
                break;
            }
            case DialogKind::EditableList:
                if constexpr (std::is_same_v<T, QString>) *value = list(d.name)->currentText().trimmed();
                break;
            }
        },
        field.value);
}

void TSettingsForm::showFields(const SettingFields &fields, DialogField::Page page) {
    for (const SettingField &field : fields)
        if (field.dialog.page == page) showField(field);
}

void TSettingsForm::takeFields(const SettingFields &fields, DialogField::Page page) const {
    for (const SettingField &field : fields)
        if (field.dialog.page == page) takeField(field);
}

void TSettingsForm::PsuPropertiesToControls(const PsuProperties &psu) {
    // The field list needs a record it can point into for writing, so the const one is copied;
    // showing only reads the copy.
    PsuProperties shown = psu;
    showFields(psuFields(shown), DialogPage::PsuInfo);
}

void TSettingsForm::ControlsToPsuProperties(PsuProperties &psu) {
    takeFields(psuFields(psu), DialogPage::PsuInfo);
}

DatabaseSettings TSettingsForm::databaseFromControls() const {
    // Working on a copy lets "Test connection" read the page without changing memory. Database
    // settings that have no control keep their present values.
    Settings taken = program_.state.settings;
    takeFields(settingsFields(taken), DialogPage::Database);
    controlsToDatabaseLists(*SPC->widget(DatabasePage), taken.database);
    taken.database.tidy();
    return taken.database;
}

void TSettingsForm::SettingsToControls() {
    const SettingFields fields = settingsFields(program_.state.settings);
    for (DialogPage page : TakeOrder) {
        // The PSU record is separate from Settings and has its own field list, so its page is
        // handled apart from the others.
        if (page == DialogPage::PsuInfo)
            PsuPropertiesToControls(program_.state.psu);
        else
            showFields(fields, page);
    }
    databaseListsToControls(*SPC->widget(DatabasePage), program_.state.settings.database);
}

void TSettingsForm::ControlsToSettings() {
    Settings &s = program_.state.settings;
    const SettingFields fields = settingsFields(s);
    for (DialogPage page : TakeOrder) {
        if (page == DialogPage::PsuInfo)
            ControlsToPsuProperties(program_.state.psu);
        else if (page == DialogPage::Database)
            s.database = databaseFromControls();
        else
            takeFields(fields, page);
    }
}

// The plan's values are shown, not taken: its file is where they change.
void TSettingsForm::showPlanHolds() {
    auto *note = child<QLabel>(*this, dialog::SettingsPlanNote);
    const auto &active = program_.state.activePlan;
    note->setVisible(active.has_value());
    if (!active) return;
    note->setText(planHoldsText(active->plan));
    // Blank records that only give the field list something to point at; names and keys are read
    // from it, and the controls keep the values already shown.
    PsuProperties psu;
    Settings settings;
    for (const SettingField &field : planFields(psu, settings)) {
        // A plan field without a control in this dialog has an empty name.
        if (field.dialog.name.isEmpty() || !active->plan.holds(field.section, field.key)) continue;
        auto *control = child<QWidget>(*this, field.dialog.name);
        control->setEnabled(false);
        control->setToolTip(note->text());
    }
}

void TSettingsForm::CommitSettings() {
    ControlsToSettings();
    // "Default" and a loaded profile reach greyed controls too; the plan's values stand.
    if (const auto &active = program_.state.activePlan)
        applyPlan(active->plan, program_.state.psu, program_.state.settings);
    // Both saves follow the plan, so they see its values and not those of a greyed control. A
    // control that does not convert throws earlier, and nothing is saved.
    SaveAutoTestSettings(program_);
    SaveSettings(program_.state);
}

void TSettingsForm::bOkClick() {
    RunHandler(program_, [this] {
        CommitSettings();
        // After the commit, so the ratio sent comes from the settings just taken.
        if (program_.state.link.StandConnected) SendLoadRatio(program_);
        ApplySettings(program_);
        // Reached only when nothing above threw; otherwise the dialog stays open with its controls
        // as typed. Accepting does not pass through reject, so the new values stay in memory.
        accept();
    });
}

void TSettingsForm::bCancelClick() {
    reject();
}

// "Calibrate" and a failed "OK" take controls into memory; closing without "OK" puts back what
// the dialog opened with, except the calibration the stand has received.
void TSettingsForm::reject() {
    program_.state.settings = opened_;
    program_.state.psu = openedPsu_;
    QDialog::reject();
}

void TSettingsForm::bCalibrateClick() {
    RunHandler(program_, [this] {
        // Takes all pages, not just the calibration, so a control on another page that does not
        // convert stops this before anything is sent.
        ControlsToSettings();
        SendCalibration(program_);
        // Runs only if sending did not throw. A later Cancel then keeps this calibration while the
        // other values taken here go back; after a failed send it restores the old calibration
        // too.
        opened_.calibration = program_.state.settings.calibration;
    });
}

void TSettingsForm::bDefaultClick() {
    defaultPage(SPC->currentIndex());
}

// The "Stand" page has no field that resets: the calibration has no defaults to fall back on.
void TSettingsForm::defaultPage(int page) {
    // The fields point into these two locals, which must live until the loop ends. Only controls
    // change here; memory follows when they are next taken.
    Settings defaults = defaultSettings();
    PsuProperties psuDefaults = defaultPsuProperties();
    const DialogPage described = describedPage(page);
    const SettingFields fields =
        described == DialogPage::PsuInfo ? psuFields(psuDefaults) : settingsFields(defaults);
    for (const SettingField &field : fields) {
        // Without the test for None, an unknown tab would match fields that belong to no page.
        if (described == DialogPage::None || field.dialog.page != described || !field.dialog.resets) continue;
        // A reset text takes the place of the field's default and goes into the edit as it stands.
        if (field.dialog.resetText.isEmpty())
            showField(field);
        else
            edit(field.dialog.name)->setText(field.dialog.resetText);
    }
    // The driver and sslmode lists are not shown by the loop, so their defaults are set
    // separately.
    if (page == DatabasePage) databaseListsToControls(*SPC->widget(DatabasePage), defaults.database);
}

void TSettingsForm::bLoadPSUClick() {
    RunHandler(program_, [this] {
        const auto path = program_.prompts.openFileName(ProfileFilter, QString());
        if (!path) return;
        // If reading throws, the controls keep what they showed.
        ReadPsuProfile(ProfileScratch, *path);
        // Fills the controls only; the program's PSU record changes when "OK" or "Calibrate" takes
        // them.
        PsuPropertiesToControls(ProfileScratch);
    });
}

void TSettingsForm::bSavePSUClick() {
    RunHandler(program_, [this] {
        const auto path =
            chooseSaveName(program_.prompts, ProfileFilter, QString(), nullptr,
                           [](const QString &name, const QString &) { return withProfileExtension(name); });
        if (!path) return;
        // Taken into the scratch record so that saving a profile leaves the program's own record
        // alone. Values without a control on the page keep what the scratch record held, for
        // instance from the profile loaded last. A control that does not convert throws before the
        // file is written.
        ControlsToPsuProperties(ProfileScratch);
        WritePsuProfile(ProfileScratch, *path);
    });
}

void ShowSettingsDialog(Program &program, QWidget *parent) {
    // A new form for each opening, because the state that Cancel restores is copied in its
    // constructor.
    const auto form = std::make_unique<TSettingsForm>(program, parent);
    form->SPC->setCurrentIndex(GeneralPage);
    form->exec();
}

} // namespace korvane
