#pragma once
#include "app/seams/QtPrompts.h"
#include "app/seams/WidgetControls.h"
#include "app/window/ControlTables.h"
#include "app/window/MainWindowShell.h"
#include "app/window/ReplayPanel.h"
#include "app/window/UnitReportView.h"
#include "program/Program.h"

#include <QObject>
#include <memory>

namespace korvane {

class HistoryPage;

// The composition of the program: the window, its controls, the serial port and the prompts
// around the records, and every control event bound to the operation it runs.
class ProgramRoot : public QObject {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence; nothing is opened or sent.
    // Tests hand in prompts that answer without blocking; the program uses message boxes.
    explicit ProgramRoot(ProgramState &state, Prompts *prompts = nullptr);
    // Saves what is kept at exit and closes the log and the port.
    ~ProgramRoot() override;

    MainWindowShell &window() { return window_; }
    Program &program() { return program_; }
    ReplayPanel &replayPanel() { return replay_; }
    HistoryPage &history() { return *history_; }

private:
    template <typename Action> void onClick(const QString &button, Action action);
    template <typename Action> void onTimer(QLatin1StringView timer, Action action);
    void bindLink();
    void bindTestingPage();
    void bindGraphPages();
    void bindDebugPage();
    void bindMenu();
    void bindSequence();
    // The plans published to the floor's database: taken at start and on "Refresh plans".
    void bindPublishedPlans();

    ProgramState &state_;
    MainWindowShell window_;
    ControlTables tables_;
    WidgetControls controls_;
    QtSerialPort port_;
    QtPrompts qtPrompts_;
    Program program_;
    UnitReportView report_{window_, program_};
    std::unique_ptr<HistoryPage> history_;
    // Last, so a replay still running at exit ends while the program is whole.
    ReplayPanel replay_{program_, &window_};
};

} // namespace korvane
