/*
 * Assembles the main window: menu, status bar, timers, tab pages and right-hand panel. Nothing is
 * connected or started here; the parts get object names by which other code can find them, and
 * Qt's parent links own them. The page contents come from the builders in the layout namespace.
 * buildMainWindow has to finish before anything looks controls up by name.
 */
#include "app/MainWindowLayout.h"

#include "app/LayoutAreas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace korvane {

namespace {

// The actions do nothing yet when this returns. Their object names, unlike the visible texts, are
// what a lookup depends on.
void buildMenu(QMainWindow &window) {
    auto *file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    file->addAction(QStringLiteral("Settings"))->setObjectName(QStringLiteral("mSettings"));
    file->addAction(QStringLiteral("Replay Traffic Log..."))->setObjectName(QStringLiteral("mReplayLog"));
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("mExit"));
    auto *help = window.menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mHelp"));
    help->addAction(QStringLiteral("About"))->setObjectName(QStringLiteral("mAbout"));
}

// Adds three sunken labels of fixed width, StatusPanel1 to StatusPanel3, counted from 1 from left
// to right.
void buildStatusBar(QMainWindow &window) {
    auto *status = new QStatusBar(&window);
    status->setObjectName(QStringLiteral("Status"));
    window.setStatusBar(status);
    const int widths[] = {600, 100, 50};
    int panel = 0;
    for (const int width : widths) {
        auto *label = new QLabel(status);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(++panel));
        label->setFixedWidth(width);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        status->addWidget(label);
    }
}

// The window is the parent of each timer, so they are found by name among its children and deleted
// with it. The intervals are in milliseconds.
void buildTimers(QMainWindow &window) {
    struct TimerSpec {
        const char *name;
        int interval;
    };
    // All stopped: the poll starts on the stand's greeting, the run timer on a PWR_OK report,
    // the transient-response timer has no use yet, and the test watch runs while a test does.
    const TimerSpec timers[] = {
        {"GVTimer", 100}, {"PSUOnTimer", 1000}, {"TRTimer", 1000}, {"TestWatchTimer", 500}};
    for (const auto &spec : timers) {
        auto *timer = new QTimer(&window);
        timer->setObjectName(QString::fromLatin1(spec.name));
        timer->setInterval(spec.interval);
    }
}

// The order of the calls sets the order of the tabs: Testing, the four graph pages, Debug, Report.
// Code that selects a page by index depends on it.
QTabWidget *buildPages(QWidget *parent) {
    auto *pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("PC"));
    pages->setMinimumSize(200, 200);

    auto *testing = new QWidget;
    testing->setObjectName(QStringLiteral("TestingTab"));
    layout::buildTestingPage(testing);
    pages->addTab(testing, QStringLiteral("Testing"));

    layout::buildGraphPages(pages);

    auto *debug = new QWidget;
    debug->setObjectName(QStringLiteral("DebugTab"));
    layout::buildDebugPage(debug);
    pages->addTab(debug, QStringLiteral("Debug"));

    auto *report = new QWidget;
    report->setObjectName(QStringLiteral("TSReport"));
    layout::buildReportPage(report);
    pages->addTab(report, QStringLiteral("Report"));
    return pages;
}

} // namespace

void buildMainWindow(QMainWindow &window) {
    window.setObjectName(QStringLiteral("MForm"));
    window.setWindowTitle(QStringLiteral("Korvane ATE Control"));
    // With CustomizeWindowHint only the hints listed here apply, so the window asks for no
    // maximize button. Changing the flags hides a window that is already visible, so this belongs
    // before it is shown.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    // Child widgets inherit this font unless they set their own.
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    window.setMaximumSize(5000, 5000);

    buildMenu(window);
    buildStatusBar(window);
    buildTimers(window);

    auto *central = new QWidget(&window);
    central->setObjectName(QStringLiteral("Central"));
    auto *row = new QHBoxLayout(central);
    // With no margins and this spacing PC gets its 918 pixels of the 1091-pixel window.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(buildPages(central), 1);
    // No stretch here, so extra width goes to the pages. At the starting size 1091 - 918 - 8
    // leaves 165 pixels for this panel.
    row->addWidget(layout::buildRightPanel(central));
    window.setCentralWidget(central);

    window.resize(1091, 709);
}

} // namespace korvane
