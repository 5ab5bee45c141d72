#pragma once
#include "program/Program.h"
#include "settings/PsuProperties.h"
#include "settings/SettingFields.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace korvane {

class ColourPicker;

// The settings dialog. It works on copies in its controls: memory keeps changes only on "OK",
// and the calibration of "Calibrate"; settings.ini changes only on "OK".
class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(Program &program, QWidget *parent = nullptr);

    void SettingsToControls();
    // Stops at the first control that does not convert (ConversionError); the settings taken
    // before it keep their new values.
    void ControlsToSettings();
    void CommitSettings();
    void PsuPropertiesToControls(const PsuProperties &psu);
    void ControlsToPsuProperties(PsuProperties &psu);

    QTabWidget *SPC = nullptr;
    PsuProperties ProfileScratch; // passes a profile file through the "PSU Info" page

public slots:
    void bOkClick();
    void bCancelClick();
    // Cancel, the close box and Escape.
    void reject() override;
    void bDefaultClick();
    void bCalibrateClick();
    void bLoadPSUClick();
    void bSavePSUClick();

private:
    QLineEdit *edit(const QString &name) const;
    QComboBox *list(const QString &name) const;
    ColourPicker *picker(const QString &name) const;
    float takeFloat(const QString &name) const;
    template <typename T> T takeInteger(const QString &name) const;
    // A described value into its control and back, by the control's kind.
    void showField(const SettingField &field);
    void takeField(const SettingField &field) const;
    void showFields(const SettingFields &fields, DialogField::Page page);
    void takeFields(const SettingFields &fields, DialogField::Page page) const;
    void defaultPage(int page);
    void showPlanHolds();
    // The database page's settings; throws on a port that is not one.
    DatabaseSettings databaseFromControls() const;

    // The exact value behind each float edit's shown text: the text has five significant digits,
    // so an edit left as shown gives back this value, not the text's rounding of it.
    struct ShownFloat {
        QString text;
        float value;
    };
    QHash<QString, ShownFloat> shownFloats_;

    Program &program_;
    Settings opened_; // memory as the dialog found it, plus the calibration sent since
    PsuProperties openedPsu_;
};

// Opens a new dialog on "General", runs it modally and frees it.
void ShowSettingsDialog(Program &program, QWidget *parent = nullptr);

} // namespace korvane
