#pragma once
#include "program/Program.h"

#include <QSize>

namespace korvane {

// Page indexes of the main page control "PC".
enum MainPage { TestingPage = 0, KhxPage, EfficiencyPage, NoisePage, StbPage, DebugPage, ReportPage };

// The page control's share of the window while "Testing" shows. Taken from the window with the
// same offsets that restore it, so switching pages back and forth never drifts, and valid
// before the window has been laid out.
QSize testingPageSize(Controls &c);

// Main page changed: the "Testing" and "Debug" pages restore the base size, graph pages
// draw their visible sheet and fit the window to it.
void PageChanged(Program &program);

// The main window was resized: while "Testing" shows, its page size becomes the base size.
void WindowResized(Program &program);

} // namespace korvane
