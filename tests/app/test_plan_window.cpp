// The plans on the stand's window: the Report page offers them, the one chosen owns its values in
// the program and greys them in the settings dialog, and settings.ini keeps the stand's own.
#include "app/dialogs/SettingsDialog.h"
#include "operations/plans/PlanSelection.h"
#include "operations/settings/SettingsFile.h"
#include "plans/TestPlan.h"
#include "platform/IniFile.h"
#include "support/ProgramWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// Creates the parent folder first, because QFile does not make folders and plans/ does not exist
// yet. The bytes are on disk when this returns, as the file closes with `file`.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A stand with its own settings and two plan files, written by the set-up function. Plan PX-500
// replaces the power (1400 by 500), the steps (150 by 100) and the PwrOkDelayMax limit (500 by
// 250), and sets Vmax4. It names no model, so the model remains the stand's.
struct PlanWindow : ::testing::Test, test::ProgramWindow {
    PlanWindow()
        : ProgramWindow([](ProgramWindow &w) {
              writeFile(w.folder.filePath("settings.ini"),
                        "[PSU]\nModel=PX-1400\nPower=1400\n"
                        "[ATS]\nsteps=150\n[Verdicts]\nPwrOkDelayMax=500\n");
              writeFile(w.folder.filePath("plans/a.ini"),
                        "[Plan]\nName=PX-500\nRevision=B\nCodes=MA\n"
                        "[PSU]\nPower=500\n[ATS]\nsteps=100\n"
                        "[Verdicts]\nPwrOkDelayMax=250\n[Tresholds]\nVmax4=12.4\n");
              writeFile(w.folder.filePath("plans/broken.ini"),
                        "[Plan]\nName=X\nRevision=1\n[ATS]\nsteps=many\n");
          }) {}
    QComboBox *plans() { return find<QComboBox>(names::ReportPlan); }
    // QComboBox sends `activated` for a user's choice but not for `setCurrentIndex`, so it is
    // emitted by hand.
    void choose(int index) {
        plans()->setCurrentIndex(index);
        emit plans()->activated(index);
    }
    // Loads the file anew at each call, so it tells what is on disk rather than in the program. A
    // key that is absent gives "<missing>", which cannot be taken for an empty value.
    QString saved(const char *section, const char *key) {
        return IniFile::load(settingsPath(*state)).value(section, key, QStringLiteral("<missing>"));
    }
};

TEST_F(PlanWindow, TheChosenPlanOwnsItsValuesAndLeavingItGivesTheStandsBack) {
    EXPECT_EQ(prompts.informations,
              QStringList{refusedPlansText({{folder.filePath("plans/broken.ini"), 5,
                                             "[ATS] steps: \"many\" is not a whole number"}})});
    // Entry 0 is "no plan" and entry 1 is PX-500; the broken file is refused and not offered.
    ASSERT_EQ(plans()->count(), 2);
    EXPECT_EQ(plans()->accessibleName(), "Test plan");
    auto *steps = find<QLineEdit>(names::testEdit(6));
    EXPECT_EQ(steps->text(), "150");

    choose(1);
    ASSERT_TRUE(state->activePlan);
    EXPECT_EQ(find<QLabel>(names::ReportPlanInfo)->text(), planLine(state->activePlan->plan));
    EXPECT_EQ(state->psu.Power, 500);
    // The plan has no model, so the stand's value shows through.
    EXPECT_EQ(state->psu.Model, "PX-1400");
    EXPECT_EQ(state->settings.verdicts.PwrOkDelayMax, 250);
    EXPECT_EQ(steps->text(), "100");
    EXPECT_FALSE(steps->isEnabled());

    // The dialog shows the plan's values greyed and the rest editable; OK keeps both apart.
    {
        // The dialog lives in this block and is gone before the results of its OK are checked.
        TSettingsForm form(main->program());
        form.show();
        auto *note = child<QLabel>(form, names::settingsDialog::SettingsPlanNote);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), planHoldsText(state->activePlan->plan));
        auto *power = child<QLineEdit>(form, names::settingsDialog::PSUPowerEdit);
        EXPECT_FALSE(power->isEnabled());
        EXPECT_EQ(power->text(), "500");
        // Vmax4 is in the plan and Vmax5 is not, so fields are greyed one by one, not by section.
        EXPECT_FALSE(child<QLineEdit>(form, QStringLiteral("Vmax4"))->isEnabled());
        EXPECT_TRUE(child<QLineEdit>(form, QStringLiteral("Vmax5"))->isEnabled());
        auto *model = child<QLineEdit>(form, names::settingsDialog::PSUModelEdit);
        EXPECT_TRUE(model->isEnabled());
        model->setText("PX-1400 rev 2");
        child<QPushButton>(form, names::settingsDialog::bDefault)->click(); // on General: no plan value there
        child<QPushButton>(form, names::settingsDialog::bOk)->click();
    }
    EXPECT_EQ(state->psu.Power, 500);
    EXPECT_EQ(state->psu.Model, "PX-1400 rev 2");
    // The program works with 500 while the file keeps 1400: saving must not write a plan's values
    // over the stand's, or leaving the plan could not bring them back.
    EXPECT_EQ(saved("PSU", "Power"), "1400");
    EXPECT_EQ(saved("PSU", "Model"), "PX-1400 rev 2");
    EXPECT_EQ(saved("Verdicts", "PwrOkDelayMax"), "500");
    EXPECT_EQ(saved("ATS", "steps"), "150");

    choose(0);
    EXPECT_FALSE(state->activePlan);
    EXPECT_EQ(find<QLabel>(names::ReportPlanInfo)->text(), noPlanText());
    EXPECT_EQ(state->psu.Power, 1400);
    // Leaving the plan restores the stand's values as they are now, with the edit made in the
    // dialog, not a copy from before the plan was chosen.
    EXPECT_EQ(state->psu.Model, "PX-1400 rev 2");
    EXPECT_EQ(state->settings.verdicts.PwrOkDelayMax, 500);
    EXPECT_EQ(steps->text(), "150");
    EXPECT_TRUE(steps->isEnabled());
}

// Without a plan the dialog says nothing of plans and every value is the stand's to edit.
TEST_F(PlanWindow, WithoutAPlanTheDialogIsTheStandsOwn) {
    TSettingsForm form(main->program());
    // A child of a hidden window is never visible, so without `show()` the check of the note would
    // pass whatever the dialog did.
    form.show();
    EXPECT_FALSE(child<QLabel>(form, names::settingsDialog::SettingsPlanNote)->isVisible());
    EXPECT_TRUE(child<QLineEdit>(form, names::settingsDialog::PSUPowerEdit)->isEnabled());
}

} // namespace
