/*
 * Runs the settings dialog, which edits the program's settings and PSU record through controls
 * found by object name. Opening copies memory into the controls; OK copies them back, saves, and
 * applies the result. The dialog also keeps a copy of both records as they were on opening,
 * because taking the controls writes straight into the program's memory and may stop halfway at a
 * bad value. Closing by any way but OK restores that copy. Default and loading a PSU profile
 * change only the controls.
 */
#include "app/SettingsDialog.h"

#include "app/ColourPicker.h"
#include "app/DatabasePage.h"
#include "app/SettingsDialogPages.h"
#include "core/FormatFixed.h"
#include "core/Numbers.h"
#include "platform/SaveName.h"
#include "settings/ApplySettings.h"
#include "settings/Calibration.h"
#include "settings/PsuProfile.h"
#include "settings/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <memory>

namespace korvane {

namespace {

// The values are tab positions, used both to select a tab and to fetch its widget. The order has
// to match the order in which buildSettingsPages adds the tabs.
enum Page { GeneralPage, ConnectionPage, StandPage, PsuInfoPage, GraphPage, ThresholdsPage, DatabasePage };

const QString ProfileFilter = QStringLiteral("Config files (*.ini)");

// Shared by the ratio, the calibration values and the float limits. OK reads back the text shown,
// so digits lost in this formatting are lost from the setting too.
QString fixed53(float value) {
    return FormatFixed(value, 5, 3);
}

// Float edits of the "Stand" page, in the order of StandCalibration.
QList<std::pair<QString, float *>> standFloats(StandCalibration &c) {
    // Each entry pairs the name of an edit, without its "Edit" ending, with a pointer into c. One
    // list thus serves both filling the edits and reading them: MT1 stands for MT1Edit and
    // c.MT[0]. The pointers are good only as long as c lives.
    QList<std::pair<QString, float *>> list;
    for (int n = 1; n <= ChannelCount; ++n)
        list.append({'M' + calibrationRail(n), &c.M[size_t(n - 1)]});
    for (int n = 1; n <= ChannelCount; ++n)
        list.append({'C' + calibrationRail(n), &c.C[size_t(n - 1)]});
    for (int n = 1; n <= 4; ++n)
        list.append({QStringLiteral("MT%1").arg(n), &c.MT[size_t(n - 1)]});
    list.append({QStringLiteral("AREF"), &c.AREF});
    return list;
}

QList<std::pair<QString, int32_t *>> standIntegers(StandCalibration &c) {
    return {{QStringLiteral("FADC"), &c.FADC},
            {QStringLiteral("FCPU"), &c.FCPU},
            {QStringLiteral("FMCK"), &c.FMCK}};
}

// Gives the full object name, such as "Vmin3" for channel 3. Unlike the calibration edits, these
// have no "Edit" ending.
QString thresholdName(const char *field, int channel) {
    return QString::fromLatin1(field) + QString::number(channel);
}

} // namespace

TSettingsForm::TSettingsForm(Program &program, QWidget *parent)
    : QDialog(parent), program_(program), opened_(program.state.settings), openedPsu_(program.state.psu) {
    setObjectName(QStringLiteral("TSettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    // CustomizeWindowHint switches off the default title bar buttons, so each wanted one is named.
    // Maximise is left out, as the size is fixed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(600, 667);

    auto *layout = new QVBoxLayout(this);
    SPC = new QTabWidget;
    SPC->setObjectName(QStringLiteral("SPC"));
    SPC->setTabPosition(QTabWidget::West);
    buildSettingsPages(SPC);
    layout->addWidget(SPC, 1);
    auto *bottom = new QHBoxLayout;
    const std::pair<const char *, const char *> buttons[] = {
        {"bDefault", "Default"}, {"bOk", "OK"}, {"bCancel", "Cancel"}};
    for (const auto &[name, text] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(text));
        button->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // could then press one of these.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    bottom->addStretch();
    layout->addLayout(bottom);

    // findChild sees only descendants of the dialog. The tabs and the bottom buttons are created
    // without a parent and become descendants when the layouts above take them in, so binding has
    // to come after that.
    const auto bind = [this](const char *name, void (TSettingsForm::*slot)()) {
        connect(findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, this, slot);
    };
    bind("bDefault", &TSettingsForm::bDefaultClick);
    bind("bOk", &TSettingsForm::bOkClick);
    bind("bCancel", &TSettingsForm::bCancelClick);
    bind("bCalibrate", &TSettingsForm::bCalibrateClick);
    bind("bLoadPSU", &TSettingsForm::bLoadPSUClick);
    bind("bSavePSU", &TSettingsForm::bSavePSUClick);
    // Tests what the page shows at the moment, without storing it in the settings.
    connect(findChild<QPushButton *>(QStringLiteral("bTestConnection")), &QPushButton::clicked, this,
            [this] { testDatabaseFromControls(*SPC->widget(DatabasePage), program_.state.basePath); });

    list(QStringLiteral("PortList"))->setCurrentIndex(0);
    // These two arrays have to be filled before SettingsToControls, which writes through their
    // pointers. Control names count from 1 and the arrays from 0, so PSUC1Edit is element 0.
    for (int n = 1; n <= ChannelCount; ++n)
        psuCurrentEdits_[size_t(n - 1)] = edit(QStringLiteral("PSUC%1Edit").arg(n));
    for (int n = 1; n <= GraphColourCount; ++n)
        colourBoxes_[size_t(n - 1)] = picker(QStringLiteral("ColorBox%1").arg(n));
    SettingsToControls();
    SPC->setCurrentIndex(GeneralPage);
    // A dialog with a parent is placed over it by Qt; one without is centred on the primary screen
    // here. With 1920 by 1080 pixels available from the origin, the centres are (959, 539) and
    // (299, 333), which puts the corner at (660, 206).
    if (!parent) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

// This and the two lookups below return null for an unknown name, and their callers use the result
// unchecked. A name used in this file therefore has to match one given by the page builders.
QLineEdit *TSettingsForm::edit(const QString &name) const {
    return findChild<QLineEdit *>(name);
}
QComboBox *TSettingsForm::list(const QString &name) const {
    return findChild<QComboBox *>(name);
}
ColourPicker *TSettingsForm::picker(const QString &name) const {
    return findChild<ColourPicker *>(name);
}

// Reads the edit as a double and narrows it. "1e39" is a valid double but lies above the float
// limit of about 3.4e38, so it is refused with the same error type as other bad input, quoting the
// text.
float TSettingsForm::takeFloat(const QString &name) const {
    const QString text = edit(name)->text();
    // A value beyond the float range would turn into infinity.
    const float value = static_cast<float>(toDouble(text));
    if (!std::isfinite(value)) throw ConversionError(invalidFloatText(text));
    return value;
}

// Reads 32 bits first and then checks the range of T. For uint16_t, "70000" is refused; a bare
// cast would have stored 4464. T should not be uint32_t: the comparison would then be unsigned and
// let -1 through.
template <typename T> T TSettingsForm::takeInteger(const QString &name) const {
    const QString text = edit(name)->text();
    const int32_t value = toInt32(text);
    // A number that does not fit the setting is no more a valid value than a word.
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw ConversionError(invalidIntegerText(text));
    return static_cast<T>(value);
}

// An index of -1 means the stored value had no entry in the list when the dialog was filled. The
// setting then keeps that value instead of being overwritten, so an unlisted port speed survives
// an OK.
template <typename T, typename Take>
void TSettingsForm::takeList(const QString &name, T &setting, Take take) const {
    const QComboBox *box = list(name);
    if (box->currentIndex() >= 0) setting = take(box);
}

// Takes the record as an argument because it shows either the program's own PSU or a profile just
// loaded from a file.
void TSettingsForm::PsuPropertiesToControls(const PsuProperties &psu) {
    edit(QStringLiteral("PSUVendorEdit"))->setText(psu.Vendor);
    edit(QStringLiteral("PSUModelEdit"))->setText(psu.Model);
    edit(QStringLiteral("PSUCodeEdit"))->setText(psu.Code);
    edit(QStringLiteral("PSUSerialEdit"))->setText(psu.SN);
    edit(QStringLiteral("PSUPowerEdit"))->setText(QString::number(psu.Power));
    for (size_t i = 0; i < psuCurrentEdits_.size(); ++i)
        psuCurrentEdits_[i]->setText(QString::number(psu.MaxCurrent[i]));
}

// Fields are written one after another, so a bad power or current throws when the texts before it
// are already stored in psu.
void TSettingsForm::ControlsToPsuProperties(PsuProperties &psu) {
    psu.Vendor = cutPsuText(edit(QStringLiteral("PSUVendorEdit"))->text());
    psu.Model = cutPsuText(edit(QStringLiteral("PSUModelEdit"))->text());
    psu.Code = cutPsuText(edit(QStringLiteral("PSUCodeEdit"))->text());
    psu.SN = cutPsuText(edit(QStringLiteral("PSUSerialEdit"))->text());
    psu.Power = takeInteger<uint16_t>(QStringLiteral("PSUPowerEdit"));
    for (size_t i = 0; i < psuCurrentEdits_.size(); ++i)
        psu.MaxCurrent[i] = takeInteger<uint16_t>(psuCurrentEdits_[i]->objectName());
}

void TSettingsForm::SettingsToControls() {
    Settings &s = program_.state.settings;
    findChild<QCheckBox *>(QStringLiteral("cbEnableLog"))->setChecked(s.WriteLog);
    edit(QStringLiteral("LVRatioEdit"))->setText(fixed53(s.LVRatio));
    edit(QStringLiteral("GVTimerEdit"))->setText(QString::number(s.GVTimeout));
    for (int n = 1; n <= 3; ++n)
        picker(QStringLiteral("GUIColorBox%1").arg(n))->setColour(s.GUIColor[size_t(n - 1)]);
    // A shape outside the list selects nothing, and takeList then leaves the setting alone.
    list(QStringLiteral("DotShapeList"))->setCurrentIndex(s.DotShape < DotShapeCount ? s.DotShape : -1);
    edit(QStringLiteral("DWEdit"))->setText(QString::number(s.DotWidth));
    edit(QStringLiteral("DHEdit"))->setText(QString::number(s.DotHeight));
    for (size_t i = 0; i < colourBoxes_.size(); ++i)
        colourBoxes_[i]->setColour(s.Color[i]);
    PsuPropertiesToControls(program_.state.psu);

    // Ports count from 1 and list positions from 0: port 3 selects entry 2. A port outside 1 to 32
    // selects nothing.
    list(QStringLiteral("PortList"))->setCurrentIndex(s.Port >= 1 && s.Port <= 32 ? s.Port - 1 : -1);
    // findText returns -1 when no entry matches, which clears the selection. MatchFixedString
    // ignores case, so a stored "None" finds "none", and the next OK stores the spelling of the
    // list.
    const auto select = [this](const char *name, const QString &value, Qt::MatchFlags match) {
        QComboBox *box = list(QString::fromLatin1(name));
        box->setCurrentIndex(box->findText(value, match));
    };
    select("PortSpeedList", QString::number(s.Speed), Qt::MatchExactly | Qt::MatchCaseSensitive);
    select("PortDataBitsList", QString::number(s.DataBits), Qt::MatchExactly | Qt::MatchCaseSensitive);
    select("PortParityList", s.Parity, Qt::MatchFixedString);
    select("PortStopbitsList", s.StopBits, Qt::MatchFixedString);
    select("PortHandshakingList", s.Hanshaking, Qt::MatchFixedString);
    list(QStringLiteral("DeviceEdit"))->setCurrentText(s.Device);

    for (const auto &[key, value] : standFloats(s.calibration))
        edit(key + QStringLiteral("Edit"))->setText(fixed53(*value));
    for (const auto &[key, value] : standIntegers(s.calibration))
        edit(key + QStringLiteral("Edit"))->setText(QString::number(*value));
    list(QStringLiteral("MdacList"))->setCurrentIndex(s.calibration.MDAC <= 1 ? s.calibration.MDAC : -1);

    for (int n = 1; n <= ChannelCount; ++n) {
        const ChannelThreshold &t = s.threshold(n);
        edit(thresholdName("Vmin", n))->setText(fixed53(t.Vmin));
        edit(thresholdName("Vmax", n))->setText(fixed53(t.Vmax));
        edit(thresholdName("Imax", n))->setText(fixed53(t.Imax));
        edit(thresholdName("Nmax", n))->setText(QString::number(t.Nmax));
    }
    databaseToControls(*SPC->widget(DatabasePage), s.database);
}

// Writes straight into the program's settings, in the order below, and throws at the first value
// it cannot take. What came before that value is already changed, and undoing it is left to
// reject. Values are read from the controls, so edits on tabs that are not showing count too.
void TSettingsForm::ControlsToSettings() {
    Settings &s = program_.state.settings;
    s.WriteLog = findChild<QCheckBox *>(QStringLiteral("cbEnableLog"))->isChecked();
    s.LVRatio = takeFloat(QStringLiteral("LVRatioEdit"));
    // Held in a local until it passes the minimum, so an interval that is too short never reaches
    // the settings.
    const auto poll = takeInteger<uint16_t>(QStringLiteral("GVTimerEdit"));
    if (poll < MinPollIntervalMs) throw Failure(pollIntervalTooShortText(poll));
    s.GVTimeout = poll;
    for (int n = 1; n <= 3; ++n)
        s.GUIColor[size_t(n - 1)] = picker(QStringLiteral("GUIColorBox%1").arg(n))->colour();
    takeList(QStringLiteral("DotShapeList"), s.DotShape,
             [](const QComboBox *b) { return uint8_t(b->currentIndex()); });
    // The edits hold one digit; 0 would make dots vanish.
    s.DotWidth = std::max<uint8_t>(takeInteger<uint8_t>(QStringLiteral("DWEdit")), MinDotSize);
    s.DotHeight = std::max<uint8_t>(takeInteger<uint8_t>(QStringLiteral("DHEdit")), MinDotSize);
    for (size_t i = 0; i < colourBoxes_.size(); ++i)
        s.Color[i] = colourBoxes_[i]->colour();
    ControlsToPsuProperties(program_.state.psu);

    // The inverse of the filling step: entry 2 gives port 3 again.
    takeList(QStringLiteral("PortList"), s.Port,
             [](const QComboBox *b) { return uint8_t(b->currentIndex() + 1); });
    takeList(QStringLiteral("PortSpeedList"), s.Speed,
             [](const QComboBox *b) { return toInt32(b->currentText()); });
    takeList(QStringLiteral("PortDataBitsList"), s.DataBits,
             [](const QComboBox *b) { return uint8_t(toInt32(b->currentText())); });
    const auto text = [](const QComboBox *b) { return b->currentText(); };
    takeList(QStringLiteral("PortParityList"), s.Parity, text);
    takeList(QStringLiteral("PortStopbitsList"), s.StopBits, text);
    takeList(QStringLiteral("PortHandshakingList"), s.Hanshaking, text);
    s.Device = list(QStringLiteral("DeviceEdit"))->currentText().trimmed();

    // The binding is const, but that fixes only the pointer; the float it points to lies in
    // s.calibration and is what gets assigned.
    for (const auto &[key, value] : standFloats(s.calibration))
        *value = takeFloat(key + QStringLiteral("Edit"));
    for (const auto &[key, value] : standIntegers(s.calibration))
        *value = takeInteger<int32_t>(key + QStringLiteral("Edit"));
    takeList(QStringLiteral("MdacList"), s.calibration.MDAC,
             [](const QComboBox *b) { return uint8_t(b->currentIndex()); });

    for (int n = 1; n <= ChannelCount; ++n) {
        ChannelThreshold &t = s.thresholds[size_t(n - 1)];
        t.Vmin = takeFloat(thresholdName("Vmin", n));
        t.Vmax = takeFloat(thresholdName("Vmax", n));
        t.Imax = takeFloat(thresholdName("Imax", n));
        t.Nmax = takeInteger<uint16_t>(thresholdName("Nmax", n));
    }
    s.database = controlsToDatabase(*SPC->widget(DatabasePage));
}

// The controls are taken first, so a refused value throws before either save is reached.
void TSettingsForm::CommitSettings() {
    ControlsToSettings();
    SaveAutoTestSettings(program_);
    SaveSettings(program_.state);
}

// accept comes last, so an exception in any step before it leaves the dialog open with the user's
// input. The load ratio is sent only while the stand is connected.
void TSettingsForm::bOkClick() {
    RunHandler(program_, [this] {
        CommitSettings();
        if (program_.state.link.StandConnected) SendLoadRatio(program_);
        ApplySettings(program_);
        accept();
    });
}

// Escape and the close button of the title bar end in the same reject, so they restore the
// settings as well.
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

// Takes all controls, not just the calibration, because the sending works from the program's
// settings. The copy for Cancel is updated only after the sending has returned: if it throws,
// Cancel goes back to the earlier calibration.
void TSettingsForm::bCalibrateClick() {
    RunHandler(program_, [this] {
        ControlsToSettings();
        SendCalibration(program_);
        opened_.calibration = program_.state.settings.calibration;
    });
}

void TSettingsForm::bDefaultClick() {
    defaultPage(SPC->currentIndex());
}

// Resets the controls of the given page only; memory changes when they are next taken. On the
// general page the log box and the poll interval keep what they show.
void TSettingsForm::defaultPage(int page) {
    const Settings defaults = defaultSettings();
    switch (page) {
    case GeneralPage:
        edit(QStringLiteral("LVRatioEdit"))->setText(FormatFixed(0.8, 2, 2));
        for (int n = 1; n <= 3; ++n)
            picker(QStringLiteral("GUIColorBox%1").arg(n))->setColour(defaults.GUIColor[size_t(n - 1)]);
        break;
    case ConnectionPage: {
        // Entries are found by exact text, so these strings have to be spelt as in the lists; one
        // that is not found clears its selection.
        const std::pair<const char *, const char *> entries[] = {
            {"PortList", "COM1"},       {"PortSpeedList", "115200"}, {"PortDataBitsList", "8"},
            {"PortParityList", "none"}, {"PortStopbitsList", "1"},   {"PortHandshakingList", "none"}};
        for (const auto &[name, entry] : entries) {
            QComboBox *box = list(QString::fromLatin1(name));
            box->setCurrentIndex(box->findText(QString::fromLatin1(entry)));
        }
        list(QStringLiteral("DeviceEdit"))->setCurrentText(defaults.Device);
        break;
    }
    // Only the maximum currents have defaults here; the vendor, model, code, serial and power stay
    // as typed.
    case PsuInfoPage: {
        const auto currents = defaultMaxCurrents();
        for (size_t i = 0; i < psuCurrentEdits_.size(); ++i)
            psuCurrentEdits_[i]->setText(QString::number(currents[i]));
        break;
    }
    case GraphPage:
        list(QStringLiteral("DotShapeList"))->setCurrentIndex(0);
        edit(QStringLiteral("DHEdit"))->setText(QStringLiteral("2"));
        edit(QStringLiteral("DWEdit"))->setText(QStringLiteral("2"));
        for (size_t i = 0; i < colourBoxes_.size(); ++i)
            colourBoxes_[i]->setColour(defaults.Color[i]);
        break;
    case ThresholdsPage:
        for (int n = 1; n <= ChannelCount; ++n) {
            const ChannelThreshold t = defaultThreshold(n);
            edit(thresholdName("Vmin", n))->setText(fixed53(t.Vmin));
            edit(thresholdName("Vmax", n))->setText(fixed53(t.Vmax));
            edit(thresholdName("Imax", n))->setText(fixed53(t.Imax));
            edit(thresholdName("Nmax", n))->setText(QString::number(t.Nmax));
        }
        break;
    case DatabasePage:
        databaseToControls(*SPC->widget(DatabasePage), defaults.database);
        break;
    default: // "Stand": the calibration has no defaults to fall back on
        break;
    }
}

// The file is read into ProfileScratch, so the program's own PSU record changes only when the
// controls are taken. If reading throws, the controls keep what they showed.
void TSettingsForm::bLoadPSUClick() {
    RunHandler(program_, [this] {
        const auto path = program_.prompts.openFileName(ProfileFilter, QString());
        if (!path) return;
        ReadPsuProfile(ProfileScratch, *path);
        PsuPropertiesToControls(ProfileScratch);
    });
}

void TSettingsForm::bSavePSUClick() {
    RunHandler(program_, [this] {
        const auto path =
            chooseSaveName(program_.prompts, ProfileFilter, QString(), nullptr,
                           [](const QString &name, const QString &) { return withProfileExtension(name); });
        if (!path) return;
        // Goes through ProfileScratch to leave the program's record alone. A bad number throws
        // here, before the file is written.
        ControlsToPsuProperties(ProfileScratch);
        WritePsuProfile(ProfileScratch, *path);
    });
}

// exec blocks until the dialog is closed. The unique_ptr then deletes the form at once; as a child
// alone it would stay until its parent is destroyed.
void ShowSettingsDialog(Program &program, QWidget *parent) {
    const auto form = std::make_unique<TSettingsForm>(program, parent);
    form->SPC->setCurrentIndex(GeneralPage);
    form->exec();
}

} // namespace korvane
