#pragma once
#include "program/Program.h"

namespace korvane {

// Start-up once the window and its control tables exist: empty store, settings read and
// applied, base size taken, first tab and first sheets shown. The port stays closed.
void StartUp(Program &program);

// At program end: TR and ATS saved, the traffic log and the port closed. Nothing is sent.
void SaveOnExit(Program &program);

// Main page changed: the "Testing" and "Debug" pages restore the base size, graph pages
// draw their visible sheet and fit the window to it.
void PageChanged(Program &program);

// The main window was resized: while "Testing" shows, its page size becomes the base size.
void WindowResized(Program &program);

// Page indexes of the main page control "PC".
enum MainPage { TestingPage = 0, KhxPage, EfficiencyPage, NoisePage, StbPage, DebugPage, ReportPage };

} // namespace korvane
