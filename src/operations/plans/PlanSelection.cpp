#include "operations/plans/PlanSelection.h"

#include "core/ControlNames.h"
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

void LoadPlans(Program &program) {
    ProgramState &state = program.state;
    state.plans = loadPlanCatalog(plansFolder(state));
    if (!state.plans.faults.isEmpty()) program.prompts.information(refusedPlansText(state.plans.faults));
}

bool SelectPlan(ProgramState &state, Controls &controls, const TestPlan *plan) {
    if (state.sequence.active() || state.tests.anyActive()) {
        controls.setStatusText(QStringLiteral("A test is running: the plan changes after its end"));
        return false;
    }
    if (state.activePlan) {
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
        controls.setEnabled(box, !plan || !plan->holds(QStringLiteral("ATS"), row.key));
    }
    return true;
}

bool PlanCodeScanned(ProgramState &state, Controls &controls, const QString &text) {
    const TestPlan *plan = state.plans.planForCode(text);
    if (!plan || !SelectPlan(state, controls, plan)) return plan != nullptr;
    controls.setText(names::ReportSN, QString());
    controls.setStatusText(
        QStringLiteral("Test plan %1: scan the unit's serial number").arg(planTitle(*plan)));
    return true;
}

} // namespace korvane
