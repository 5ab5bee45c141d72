#include "operations/report/UnitRecordOf.h"

#include "core/ControlNames.h"
#include "operations/report/ReportActions.h"
#include "platform/SerialPort.h"
#include "results/DataFileFormat.h"
#include "unit/UnitChecks.h"

#include <QSysInfo>

namespace korvane {

QString standText(const ProgramState &state) {
    return QSysInfo::machineHostName() + QStringLiteral(", ") +
           serialDeviceName(state.settings.Port, state.settings.Device);
}

UnitRecord unitRecordOf(const ProgramState &state, const QString &operatorName, const QString &verdict,
                        const QList<RecordedCheck> &checks) {
    UnitRecord r;
    r.serial = state.psu.SN.trimmed();
    r.vendor = state.psu.Vendor;
    r.model = state.psu.Model;
    r.code = state.psu.Code;
    r.ratedPower = state.psu.Power;
    r.operatorName = operatorName;
    r.stand = standText(state);
    r.programVersion = QStringLiteral(KORVANE_VERSION_TEXT);
    r.verdict = verdict;
    r.checks = checks;
    // The report's numbers from the same inputs the checks came from; the context lets a unit
    // opened again be judged as it was, not by today's settings.
    const UnitReport report = ComputeUnitReport({state.unit, state.settings, state.psu.Power});
    r.measurements = QList<Measurement>(report.measurements.begin(), report.measurements.end());
    r.context = state.unit.context();
    // The fastest level: a tested unit's 1.3 MB packs to about 229 kB in 6 ms, against 215 kB in 24 ms
    // at the default, and the operator waits for it.
    // What the verdict judged, never demonstration data in the graphs' store.
    r.data = qCompress(serialiseDataFile(state.unit.values(), state.psu), 1);
    return r;
}

UnitRecord ComposeUnitRecord(Program &program) {
    ReportSerialNumberEdited(program, program.controls.text(names::ReportSN));
    ReportOperatorEdited(program, program.controls.text(names::ReportOperator));
    const UnitReport report = currentUnitReport(program.state);
    QList<RecordedCheck> checks;
    for (const CheckRow &c : report.checks)
        checks.append({c.test, c.name, c.limit, c.measured, c.resultText()});
    return unitRecordOf(program.state, program.state.settings.Operator, report.verdictText(), checks);
}

} // namespace korvane
