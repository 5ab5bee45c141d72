/*
 * Keeps the window's size in step with the page shown. The size taken while the "Testing" page is
 * resized is stored as the base size, and PageChanged rebuilds the window from it; graph pages
 * repaint instead.
 */
#include "operations/window/PageSizing.h"

#include "core/ControlNames.h"
#include "operations/graphs/RepaintGraphs.h"

namespace korvane {

namespace {

// Height the window adds to the page control on the "Testing" and "Debug" pages.
constexpr int FrameHeight = 73;

} // namespace

QSize testingPageSize(Controls &c) {
    const QSize window = c.windowSize();
    return {window.width() - c.controlSize(names::RPanel).width(), window.height() - FrameHeight};
}

void PageChanged(Program &program) {
    Controls &c = program.controls;
    const int page = c.currentIndex(names::PC);
    if (page == TestingPage || page == DebugPage || page == ReportPage) {
        const QSize base = program.state.graphs.baseSize;
        // Reverses testingPageSize: a base of 900 x 600 with a panel 200 wide gives a window of
        // 1100 x 673.
        c.setWindowSize(
            QSize(base.width() + c.controlSize(names::RPanel).width(), base.height() + FrameHeight));
    } else if (page >= KhxPage && page <= StbPage) {
        RepaintGraphs(program, false);
    }
}

void WindowResized(Program &program) {
    // Resizing on another page leaves the base size as it was.
    if (program.controls.currentIndex(names::PC) == TestingPage)
        program.state.graphs.baseSize = testingPageSize(program.controls);
}

} // namespace korvane
