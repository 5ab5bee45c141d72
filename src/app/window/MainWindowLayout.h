#pragma once

class QMainWindow;

namespace korvane {

// Builds the main window's whole widget tree on an empty window: frame, menu, status bar,
// right-hand panel, the six pages of PC and the timers. Every control carries its system
// name as objectName and its start caption, enabled state and tag. Nothing is bound here.
void buildMainWindow(QMainWindow &window);

} // namespace korvane
