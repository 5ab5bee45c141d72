#include "operations/window/StartAndExit.h"

#include "core/ControlNames.h"
#include "operations/plans/PlanSelection.h"
#include "operations/settings/ApplySettings.h"
#include "operations/settings/SettingsFile.h"
#include "operations/window/PageSizing.h"
#include "results/TestResultStore.h"

namespace korvane {

void StartUp(Program &program) {
    ProgramState &state = program.state;
    ClearResults(state.store);
    LoadSettings(state);
    LoadTransientSettings(state);
    LoadAutoTestSettings(program);
    if (state.settingsUnreadable) program.prompts.failure(unreadableSettingsText(settingsPath(state)));
    for (const QString &notice : state.settingsNotices)
        program.prompts.information(notice);
    LoadPlans(program);
    RestoreActivePlan(program);
    ApplySettings(program);
    Controls &c = program.controls;
    state.graphs.baseSize = testingPageSize(c);
    c.setCurrentIndex(names::PC, TestingPage);
    for (const QLatin1StringView sheets : {names::KHX_GPC, names::Eff_GPC, names::Noise_GPC})
        c.setCurrentIndex(sheets, 0);
}

void SaveOnExit(Program &program) {
    // Each step on its own, so a settings file that cannot be written still lets the log close.
    // An unreadable one was reported at start-up: the defaults in memory must not replace it.
    if (!program.state.settingsUnreadable) {
        RunHandler(program, [&] { SaveTransientSettings(program.state); });
        RunHandler(program, [&] { SaveAutoTestSettings(program); });
    }
    program.state.log.close();
    program.port.close();
}

} // namespace korvane
