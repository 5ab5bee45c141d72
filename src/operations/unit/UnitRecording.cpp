#include "operations/unit/UnitRecording.h"

#include "core/ControlNames.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/SerialPort.h"
#include "results/DataFileFormat.h"
#include "unit/UnitChecks.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace korvane {

namespace {

// The record's own bytes that say which unit with which results it is.
QByteArray fingerprintOf(const UnitRecord &record) {
    return QCryptographicHash::hash(record.serial.toUtf8() + '\0' + record.data, QCryptographicHash::Sha256);
}

QString alreadyRecordedQuestion(const QString &serial) {
    return QStringLiteral("Unit %1 with these results is already recorded. Record it again as a new record?")
        .arg(serial);
}

} // namespace

QString standText(const ProgramState &state) {
    return QSysInfo::machineHostName() + QStringLiteral(", ") +
           serialDeviceName(state.settings.Port, state.settings.Device);
}

UnitRecord unitRecordOf(const ProgramState &state, const QString &operatorName, const QString &verdict,
                        const QList<RecordedCheck> &checks) {
    PsuProperties psu = state.psu;
    psu.SN = unitIdentityOf(state).serial;
    UnitRecord r;
    r.serial = psu.SN.trimmed();
    r.vendor = psu.Vendor;
    r.model = psu.Model;
    r.code = psu.Code;
    r.ratedPower = psu.Power;
    r.operatorName = operatorName;
    r.stand = standText(state);
    r.programVersion = QStringLiteral(KORVANE_VERSION_TEXT);
    r.verdict = verdict;
    const PlanMark plan = planMarkOf(state);
    r.plan = plan;
    r.checks = checks;
    // The report's numbers from the same inputs the checks came from; the context lets a unit
    // opened again be judged as it was, not by today's settings.
    const UnitReport report = ComputeUnitReport(unitInputOf(state));
    r.measurements = QList<Measurement>(report.measurements.begin(), report.measurements.end());
    r.context = state.unit.context();
    // The fastest level: a tested unit's 1.3 MB packs to about 229 kB in 6 ms, against 215 kB in 24 ms
    // at the default, and the operator waits for it.
    // What the verdict judged, never demonstration data in the graphs' store.
    r.data = qCompress(serialiseDataFile(state.unit.values(), psu), 1);
    return r;
}

UnitRecord ComposeUnitRecord(const ProgramState &state) {
    const UnitReport report = ComputeUnitReport(unitInputOf(state));
    QList<RecordedCheck> checks;
    for (const CheckRow &c : report.checks)
        checks.append({c.test, c.name, c.limit, c.measured, c.resultText()});
    return unitRecordOf(state, unitIdentityOf(state).operatorName, report.verdictText(), checks);
}

QString RecordUnit(Program &program, const UnitRecord &record) {
    ProgramState &s = program.state;
    if (!program.recorder)
        throw Failure(QStringLiteral("There is no results database to record the unit in."));
    const QByteArray fingerprint = fingerprintOf(record);
    if (fingerprint == s.unitRecordedAs &&
        !program.prompts.question(QStringLiteral("Record Unit"), alreadyRecordedQuestion(record.serial)))
        return QStringLiteral("Unit %1 is already recorded; it was not recorded again.").arg(record.serial);
    program.recorder->record(record);
    LogUnitRecorded(s, {record.verdict, record.serial});
    s.unitRecordedAs = fingerprint;
    return QStringLiteral("Unit %1 recorded (%2).").arg(record.serial, record.verdict);
}

QString RecordUnit(Program &program) {
    return RecordUnit(program, ComposeUnitRecord(program.state));
}

void RecordUnitClicked(Program &program) {
    ReportSerialNumberEdited(program.state, program.controls.text(names::ReportSN));
    ReportOperatorEdited(program.state, program.controls.text(names::ReportOperator));
    program.controls.setStatusText(RecordUnit(program));
}

void UnitRecordOpened(ProgramState &state, const UnitRecord &record) {
    state.unitRecordedAs = fingerprintOf(record);
}

std::optional<QString> judgedByAnotherPlanText(const ProgramState &state, const UnitRecord &record) {
    const PlanMark &recorded = record.plan, now = planMarkOf(state);
    // The fingerprint is the content: two files of one name and revision may differ.
    if (recorded.fingerprint == now.fingerprint) return std::nullopt;
    return QStringLiteral("Unit %1 was recorded %2 by %3. The Report page judges it by %4, which the stand "
                          "runs by now.")
        .arg(record.serial, record.verdict, planMarkText(recorded), planMarkText(now));
}

void ForgetUnitRecorded(ProgramState &state) {
    state.unitRecordedAs.clear();
}

} // namespace korvane
