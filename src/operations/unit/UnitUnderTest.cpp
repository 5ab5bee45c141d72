/*
 * Turns what the operator and the stand do to the unit under test into changes of the program's
 * state. A new unit first clears graphs, results and runs and is named only then, because clearing
 * also drops the kept identity. Run starts, points and ends go to the unit's runs with the time
 * from UnitClockMs, and with the present settings as fallback parameters where a run may begin
 * without its start frame. A new serial number or operator goes to memory, settings.ini and the
 * kept identity, if there is one.
 */
#include "operations/unit/UnitUnderTest.h"

#include "core/ControlNames.h"
#include "operations/graphs/RepaintGraphs.h"
#include "platform/IniFile.h"

#include <QDateTime>

namespace korvane {

namespace {

// Without the start frame seen, a run's parameters are the settings' as they are now.
TestParameters fallbackParameters(const ProgramState &state) {
    return parametersOf(state.settings.autoTest);
}

// Reads the file afresh for each key, so whatever else changed on disk meanwhile stays. save
// throws Failure when the file cannot be read or written, and nothing here catches it.
void writeKey(const ProgramState &state, const QString &section, const QString &key, const QString &value) {
    IniFile ini = IniFile::load(settingsPath(state));
    ini.setValue(section, key, value);
    ini.save();
}

// False when the PSU record already had that serial number.
bool nameSerial(ProgramState &state, const QString &text) {
    // Compared after the cut, so a text that differs only in what the cut removes is no change and
    // writes no file.
    const QString cut = cutPsuText(text);
    if (cut == state.psu.SN) return false;
    state.psu.SN = cut;
    writeKey(state, QStringLiteral("PSU"), QStringLiteral("SN"), cut);
    return true;
}

// Whatever named the last unit, marked it recorded or replayed it is not this one's.
void forgetUnit(ProgramState &state) {
    // Without a kept identity, unitIdentityOf falls back to the PSU record and the operator
    // setting.
    state.unitIdentity.reset();
    state.unitRecordedAs.clear();
    state.replayedLog.clear();
    state.replayedStand.clear();
}

} // namespace

// The PSU record's serial number stays, so the same name holds until a caller sets another.
void ClearUnit(ProgramState &state, Controls &controls) {
    ClearGraphImages(state.graphs, state.settings, controls);
    ClearResults(state.store);
    state.unit.clear();
    forgetUnit(state);
}

void BeginUnit(ProgramState &state, Controls &controls, const QString &serial) {
    ClearUnit(state, controls);
    nameSerial(state, serial);
    // Taken from the PSU record after the cut, not from `serial`, so the two agree. This copy
    // keeps the number when EmptySerialForNextUnit blanks the record.
    state.unitIdentity = UnitIdentity{state.psu.SN, state.settings.Operator};
    LogUnitBegins(state, {UnitStart::TestUnit, state.psu.SN});
}

UnitInput unitInputOf(const ProgramState &state) {
    return {state.unit, state.settings, state.psu.Power,
            state.activePlan ? state.activePlan->plan.requiredEfficiency : std::nullopt};
}

PlanMark planMarkOf(const ProgramState &state) {
    if (!state.activePlan) return {};
    const TestPlan &plan = state.activePlan->plan;
    return {plan.name, plan.revision, plan.fingerprint};
}

void NewUnitClicked(ProgramState &state, Controls &controls) {
    ClearUnit(state, controls);
    nameSerial(state, QString());
    LogUnitBegins(state, {UnitStart::NewUnit, QString()});
}

void TakeLoadedRuns(ProgramState &state, const UnitContext &recorded) {
    // The store must hold the loaded unit before this call, as the runs are built from it.
    state.unit.loadFrom(state.store, recorded, fallbackParameters(state), UnitClockMs(state));
    forgetUnit(state);
}

void LogUnitBegins(ProgramState &state, const UnitBegins &entry) {
    if (state.logsTraffic() && state.settings.LogUnitEntries) state.log.writeLine(unitBeginsEntry(entry));
}

void LogUnitRecorded(ProgramState &state, const UnitRecorded &entry) {
    if (state.logsTraffic() && state.settings.LogUnitEntries) state.log.writeLine(unitRecordedEntry(entry));
}

int64_t UnitClockMs(const ProgramState &state) {
    // A replay that has no time yet (0 or less) uses the computer's clock, as live testing does.
    if (state.link.Replaying && state.link.ReplayTimeMs > 0) return state.link.ReplayTimeMs;
    return QDateTime::currentMSecsSinceEpoch();
}

// After EmptySerialForNextUnit the record holds the cut of an empty text, so an empty box compares
// equal, nameSerial returns false and the kept serial number survives.
void ReportSerialNumberEdited(ProgramState &state, const QString &text) {
    // The operator corrects the name of the unit on the page, also one Test Unit began; a box
    // emptied for the next scan and left again renames nothing.
    if (nameSerial(state, text) && state.unitIdentity) state.unitIdentity->serial = state.psu.SN;
}

void ReportOperatorEdited(ProgramState &state, const QString &text) {
    const QString name = text.trimmed();
    if (name == state.settings.Operator) return;
    state.settings.Operator = name;
    writeKey(state, QStringLiteral("General"), QStringLiteral("Operator"), name);
    if (state.unitIdentity) state.unitIdentity->operatorName = name;
}

void EmptySerialForNextUnit(ProgramState &state, Controls &controls) {
    // Kept before the record is emptied, or the finished unit would lose its number. An identity
    // kept at its beginning is left as it is.
    if (!state.unitIdentity) state.unitIdentity = unitIdentityOf(state);
    nameSerial(state, QString());
    controls.setText(names::ReportSN, QString());
}

UnitIdentity unitIdentityOf(const ProgramState &state) {
    return state.unitIdentity.value_or(UnitIdentity{state.psu.SN, state.settings.Operator});
}

void UnitStartSent(ProgramState &state, QByteArrayView frame) {
    // A frame that is no start command changes nothing.
    if (const auto start = parseStartCommand(frame))
        state.unit.startSent(start->first, start->second, UnitClockMs(state));
}

void UnitRunStarted(ProgramState &state, TestKind test) {
    state.unit.testStarted(test, UnitClockMs(state), fallbackParameters(state));
}

bool UnitPointArrived(ProgramState &state, TestKind test, int n, FieldMask fields) {
    return state.unit.pointArrived(test, n, UnitClockMs(state), fallbackParameters(state), fields);
}

void UnitRunEnded(ProgramState &state, TestKind test, RunState how) {
    state.unit.testEnded(test, how, UnitClockMs(state));
    // Emitted after testEnded, so a receiver finds the run already closed.
    emit state.unit.runEnded(test);
}

void UnitStartAbandoned(ProgramState &state, TestKind test) {
    state.unit.startAbandoned(test, UnitClockMs(state));
}

void UnitAbortedAt(UnitRuns &unit, const QString &step) {
    unit.abortedAt(step);
}

void UnitPowerGood(UnitRuns &unit, bool on, uint16_t ms) {
    if (on)
        unit.powerGoodOn(ms);
    else
        unit.powerGoodOff(ms);
}

void UnitMainsSeen(UnitRuns &unit, QByteArrayView voltsText) {
    unit.mainsSeen(voltsText);
}

void UnitStandError(UnitRuns &unit, QByteArrayView code) {
    unit.standErrorSeen(code);
}

} // namespace korvane
