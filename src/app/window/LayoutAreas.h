#pragma once

class QTabWidget;
class QWidget;

// The areas of the main window, one builder each; used only by buildMainWindow.
namespace korvane::layout {

QWidget *buildRightPanel(QWidget *parent);
void buildTestingPage(QWidget *page);
void buildGraphPages(QTabWidget *pages); // adds the four graph pages in their order
void buildDebugPage(QWidget *page);
void buildReportPage(QWidget *page);

} // namespace korvane::layout
