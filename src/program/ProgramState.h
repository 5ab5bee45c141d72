#pragma once
#ifdef KORVANE_PURE_LAYER
// The program's records are the operations' business; pure code takes the parts it needs.
#error "the pure layer must not reach the window seam"
#endif
#include "autotest/RunningTests.h"
#include "autotest/UnitSequence.h"
#include "graphs/GraphState.h"
#include "link/LinkState.h"
#include "link/TrafficLog.h"
#include "measure/ChannelReadings.h"
#include "plans/PlanCatalog.h"
#include "results/TestResultStore.h"
#include "settings/PsuProperties.h"
#include "settings/Settings.h"
#include "unit/UnitIdentity.h"
#include "unit/UnitRuns.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvane {

// The program's records, one instance each for the whole run. Built once in main() and
// handed around by reference; large (the result store), so it lives on the heap.
struct ProgramState {
    QString basePath;    // the folder of settings.ini, with a trailing separator
    QString logBasePath; // the folder that holds "log"; empty: basePath
    Settings settings = defaultSettings();
    PsuProperties psu = defaultPsuProperties();
    PlanCatalog plans;                    // the plans folder's, read at start-up
    std::optional<ActivePlan> activePlan; // none: the stand's own settings judge
    // A plan chosen while a test ran (an empty plan: the stand's own settings), which judges from
    // the next unit on; the unit under test keeps the plan it began with.
    std::optional<std::optional<TestPlan>> nextUnitPlan;
    LinkState link;
    ChannelReadings readings{};
    QByteArray acPowerText; // fourth field of the last "!MVC", as received
    QByteArray standText;   // the stand's "!REP" greeting
    LoadCurrents loads{};
    TransientSettings transient{};
    TestResultStore store;
    RunningTests tests;
    UnitSequence sequence; // "Test Unit"
    UnitRuns unit;         // which of the store's points this unit's runs reported
    // Kept from the moment Test Unit begins a unit until the next unit: the box may be emptied for
    // the next scan meanwhile. None: the PSU record and the operator setting name the unit.
    std::optional<UnitIdentity> unitIdentity;
    QByteArray unitRecordedAs; // the record last recorded or opened, to know it again
    uint32_t psuRunSeconds = 0;
    GraphState graphs;
    TrafficLog log;
    // The traffic log whose replay filled the unit's runs and the stand that greeted in it, for
    // the report; empty for a unit tested or loaded here.
    QString replayedLog;
    QByteArray replayedStand;
    QString lastDataFileName;        // the data-file dialogs keep the name for their next use
    QString lastImageFileName;       // likewise the image save dialog
    bool settingsUnreadable = false; // settings.ini existed but could not be read at start-up
    QStringList settingsNotices;     // values of settings.ini read otherwise than written, said at start-up

    // This run's log records the stand; a replayed log is already on disk.
    bool logsTraffic() const { return settings.WriteLog && !link.Replaying; }
};

// settings.ini in the program folder.
inline QString settingsPath(const ProgramState &state) {
    return state.basePath + QStringLiteral("settings.ini");
}

} // namespace korvane
