#include "operations/window/Lifecycle.h"

#include "core/ControlNames.h"
#include "operations/graphs/RepaintGraphs.h"
#include "operations/settings/ApplySettings.h"
#include "operations/settings/SettingsFile.h"
#include "results/TestResultStore.h"

namespace korvane {

namespace {

// Height the window adds to the page control on the "Testing" and "Debug" pages.
constexpr int FrameHeight = 73;

// The page control's share of the window while "Testing" shows. Taken from the window with the
// same offsets that restore it, so switching pages back and forth never drifts, and valid
// before the window has been laid out.
QSize testingPageSize(Controls &c) {
    const QSize window = c.windowSize();
    return {window.width() - c.controlSize(names::RPanel).width(), window.height() - FrameHeight};
}

} // namespace

void StartUp(Program &program) {
    ProgramState &state = program.state;
    ClearResults(state.store);
    LoadSettings(state);
    LoadTransientSettings(state);
    LoadAutoTestSettings(program);
    if (state.settingsUnreadable) program.prompts.failure(unreadableSettingsText(settingsPath(state)));
    for (const QString &notice : state.settingsNotices)
        program.prompts.information(notice);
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

void PageChanged(Program &program) {
    Controls &c = program.controls;
    const int page = c.currentIndex(names::PC);
    if (page == TestingPage || page == DebugPage || page == ReportPage) {
        const QSize base = program.state.graphs.baseSize;
        c.setWindowSize(
            QSize(base.width() + c.controlSize(names::RPanel).width(), base.height() + FrameHeight));
    } else if (page >= KhxPage && page <= StbPage) {
        RepaintGraphs(program, false);
    }
}

void WindowResized(Program &program) {
    if (program.controls.currentIndex(names::PC) == TestingPage)
        program.state.graphs.baseSize = testingPageSize(program.controls);
}

} // namespace korvane
