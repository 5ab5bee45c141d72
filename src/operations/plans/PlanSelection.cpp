/*
 * Loads the test plans and decides which one judges the units. Choices from a scanned code, a
 * reload, a restart or the queue pass through SelectPlan, which applies them at once or, while a
 * test runs, stores them in nextUnitPlan for TakeNextUnitPlan. The active plan is kept together
 * with the stand's own values, so that these can be put back when the plan is left.
 */
#include "operations/plans/PlanSelection.h"

#include "core/ControlNames.h"
#include "core/Errors.h"
#include "operations/settings/SettingsFile.h"
#include "unit/ParameterTable.h"

namespace korvane {

QString plansFolder(const ProgramState &state) {
    return state.basePath + QStringLiteral("plans");
}

QString refusedPlansText(const QList<PlanFault> &faults) {
    QStringList lines;
    for (const PlanFault &fault : faults)
        lines << planFaultText(fault);
    return QStringLiteral("These test plans are refused and cannot be selected:\n") + lines.join('\n');
}

QString publishedPlansFolder(const ProgramState &state) {
    return plansFolder(state) + QStringLiteral("/published");
}

void LoadPlans(Program &program) {
    ProgramState &state = program.state;
    state.plans = loadPlanCatalog(plansFolder(state), publishedPlansFolder(state));
    if (!state.plans.faults.isEmpty()) program.prompts.information(refusedPlansText(state.plans.faults));
}

void ReloadPlans(Program &program) {
    ProgramState &state = program.state;
    LoadPlans(program);
    if (!state.activePlan) return;
    // A plan that vanished from the catalogue, or whose fingerprint is unchanged, leaves the
    // active one in force. A changed one goes through SelectPlan and so waits if a test is
    // running.
    const TestPlan *now = state.plans.planNamed(state.activePlan->plan.name);
    if (now && now->fingerprint != state.activePlan->plan.fingerprint)
        SelectPlan(state, program.controls, now);
}

QString plansRefreshedText(int published, int changed) {
    if (published == 0) return QStringLiteral("No test plans are published to the results database");
    return QStringLiteral("Published test plans: %1, %2 new since the last look").arg(published).arg(changed);
}

QString plansNotRefreshedText(const QString &reason) {
    return QStringLiteral("The published test plans could not be taken; the stand's copy runs. %1")
        .arg(reason);
}

// Returns true when the choice took effect now and false when it was queued; a null plan means the
// stand's own settings.
bool SelectPlan(ProgramState &state, Controls &controls, const TestPlan *plan) {
    if (state.sequence.active() || state.tests.anyActive()) {
        // An empty plan is a choice too: the stand's own settings.
        state.nextUnitPlan.emplace(plan ? std::optional(*plan) : std::nullopt);
        controls.setStatusText(QStringLiteral("A test is running: the next unit will be judged by %1")
                                   .arg(plan ? QStringLiteral("test plan ") + planTitle(*plan)
                                             : QStringLiteral("the stand's own settings")));
        return false;
    }
    state.nextUnitPlan.reset();
    if (state.activePlan) {
        // Restoring must come before the new plan is recorded and applied. If the stand holds 300,
        // plan A 250 and plan B 200, going from A to B puts back 300, records it and then sets
        // 200. Without the restore, 250 would be recorded as the stand's own value.
        restoreStandValues(*state.activePlan, state.psu, state.settings);
        state.activePlan.reset();
    }
    if (plan) {
        state.activePlan = ActivePlan{*plan, state.psu, state.settings};
        applyPlan(*plan, state.psu, state.settings);
    }
    for (const ParameterRow &row : ParameterRows) {
        const QString box = names::testEdit(row.box);
        controls.setText(box, QString::number(state.settings.autoTest.*row.setting));
        // A box is locked when the plan holds its ATS key, so the operator can edit only what the
        // plan leaves open.
        controls.setEnabled(box, !plan || !plan->holds(QStringLiteral("ATS"), row.key));
    }
    // The choice stands either way; a restart that cannot know it is said now, not then.
    try {
        SaveActivePlan(state);
    } catch (const Failure &f) {
        controls.setStatusText(QStringLiteral("The test plan is not kept for the next start: ") + f.text());
    }
    return true;
}

// Needs the catalogue from LoadPlans, since the saved name is looked up in it.
void RestoreActivePlan(Program &program) {
    ProgramState &state = program.state;
    const QString name = savedActivePlan(state);
    if (name.isEmpty()) return;
    if (const TestPlan *plan = state.plans.planNamed(name)) {
        if (SelectPlan(state, program.controls, plan))
            program.controls.setStatusText(
                QStringLiteral("Test plan %1 judges, as before the restart").arg(planTitle(*plan)));
        return;
    }
    program.prompts.information(
        QStringLiteral("The test plan %1 the stand ran by is not among its plans now: the stand's own "
                       "settings judge until a plan is chosen.")
            .arg(name));
}

void TakeNextUnitPlan(ProgramState &state, Controls &controls) {
    if (!state.nextUnitPlan) return;
    // The copy is needed because SelectPlan resets or replaces nextUnitPlan while still using the
    // plan it was passed. If a test is still active the choice is simply queued again.
    const std::optional<TestPlan> plan = *state.nextUnitPlan;
    SelectPlan(state, controls, plan ? &*plan : nullptr);
}

bool PlanCodeScanned(ProgramState &state, Controls &controls, const QString &text) {
    const TestPlan *plan = state.plans.planForCode(text);
    if (!plan) return false;
    // The code is taken either way; the next scan must not append to it.
    controls.setText(names::ReportSN, QString());
    // When the plan is only queued, the status text SelectPlan wrote about the next unit is left
    // standing.
    if (SelectPlan(state, controls, plan))
        controls.setStatusText(
            QStringLiteral("Test plan %1: scan the unit's serial number").arg(planTitle(*plan)));
    return true;
}

} // namespace korvane
