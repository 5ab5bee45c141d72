/*
 * Assembles the main window's widgets, menus and timers and gives them object names, by which
 * other code finds them. buildMainWindow sets the window's own properties, adds menu, status bar
 * and timers, then puts the tabbed pages and the right panel side by side as the central widget.
 * No signals are connected and no timer is started here. Qt parents own everything created, so no
 * pointers need to be kept.
 */
#include "app/window/MainWindowLayout.h"

#include "app/window/LayoutAreas.h"
#include "core/ControlNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace korvane {

namespace {

// The menu entries do nothing until other code finds them by name and connects them.
void buildMenu(QMainWindow &window) {
    auto *file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(names::mFile);
    file->addAction(QStringLiteral("Settings"))->setObjectName(names::mSettings);
    file->addAction(QStringLiteral("Replay Traffic Log..."))->setObjectName(names::mReplayLog);
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"))->setObjectName(names::mExit);
    auto *help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(names::mHelp);
    help->addAction(QStringLiteral("About"))->setObjectName(names::mAbout);
}

void buildStatusBar(QMainWindow &window) {
    auto *status = new QStatusBar(&window);
    status->setObjectName(names::Status);
    window.setStatusBar(status);
    const int widths[] = {600, 100, 50};
    int panel = 0;
    // The counter is raised before use, so panels are numbered from 1: panel 1 is 600 pixels wide,
    // panel 2 is 100 and panel 3 is 50.
    for (const int width : widths) {
        auto *label = new QLabel(status);
        label->setObjectName(names::statusPanel(++panel));
        label->setFixedWidth(width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addWidget(label);
    }
}

void buildTimers(QMainWindow &window) {
    struct TimerSpec {
        QLatin1StringView name;
        int interval;
    };
    // All stopped: the poll starts on the stand's greeting, the run timer on a PWR_OK report,
    // the transient-response timer has no use yet, the test watch runs while a test does and the
    // sequence timer while Test Unit does.
    const TimerSpec timers[] = {{names::GVTimer, 100},
                                {names::PSUOnTimer, 1000},
                                {names::TRTimer, 1000},
                                {names::TestWatchTimer, 500},
                                {names::SequenceTimer, 500}};
    // The window is the parent of each timer, which keeps it alive after this function and lets it
    // be found by name. Intervals are in milliseconds, so GVTimer would fire ten times a second.
    for (const auto &spec : timers) {
        auto *timer = new QTimer(&window);
        timer->setObjectName(spec.name);
        timer->setInterval(spec.interval);
    }
}

// The order of the addTab calls fixes the tab numbers. HistoryPage later searches for the page
// named TSReport and inserts its own tab right after it, so that name must be set on the page
// widget itself.
QTabWidget *buildPages(QWidget *parent) {
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(names::PC);
    pages->setMinimumSize(200, 200);

    auto *testing = new QWidget;
    testing->setObjectName(names::TestingTab);
    layout::buildTestingPage(testing);
    pages->addTab(testing, QStringLiteral("Testing"));

    layout::buildGraphPages(pages);

    auto *debug = new QWidget;
    debug->setObjectName(names::DebugTab);
    layout::buildDebugPage(debug);
    pages->addTab(debug, QStringLiteral("Debug"));

    auto *report = new QWidget;
    report->setObjectName(names::TSReport);
    layout::buildReportPage(report);
    pages->addTab(report, QStringLiteral("Report"));
    return pages;
}

} // namespace

void buildMainWindow(QMainWindow &window) {
    window.setObjectName(names::MForm);
    window.setWindowTitle(QStringLiteral("Korvane ATE Control"));
    // CustomizeWindowHint turns off the default decorations, so only those listed appear; there is
    // no maximise button. Changing flags hides a window already on screen, so this belongs before
    // it is shown.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    window.setMaximumSize(5000, 5000);

    buildMenu(window);
    buildStatusBar(window);
    buildTimers(window);

    auto *central = new QWidget(&window);
    central->setObjectName(names::Central);
    auto *row = new QHBoxLayout(central);
    // With no margins and this spacing PC gets its 918 pixels of the 1091-pixel window.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Only the pages have a stretch factor, so they take the extra width when the window grows. At
    // the initial size, 1091 - 918 - 8 leaves 165 pixels for the right panel.
    row->addWidget(buildPages(central), 1);
    row->addWidget(layout::buildRightPanel(central));
    window.setCentralWidget(central);

    window.resize(1091, 709);
}

} // namespace korvane
