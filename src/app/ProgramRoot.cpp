/*
 * Builds the window's bindings: ties its controls, timers and the sequence's signals to the
 * program's operations. The constructor looks up the controls, binds the pages, runs StartUp and
 * only then makes the history page and binds what depends on it; the destructor saves and takes
 * the history page down again. Clicks and timer ticks mostly pass through RunHandler to a function
 * that gets the shared `program_`, which carries the state, the controls, the port and the
 * prompts.
 */
#include "app/ProgramRoot.h"

#include "app/dialogs/SettingsDialog.h"
#include "app/widgets/FindControl.h"
#include "app/widgets/GraphImageView.h"
#include "app/widgets/KeyFilter.h"
#include "app/widgets/TrafficView.h"
#include "app/window/HistoryPage.h"
#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/autotest/TestStarts.h"
#include "operations/connection/Connection.h"
#include "operations/graphs/GraphImageExport.h"
#include "operations/graphs/GraphReadouts.h"
#include "operations/graphs/RepaintGraphs.h"
#include "operations/link/StandLink.h"
#include "operations/measure/LoadControl.h"
#include "operations/measure/PsuPower.h"
#include "operations/measure/TransientControl.h"
#include "operations/plans/PlanSelection.h"
#include "operations/receive/ReceiveText.h"
#include "operations/results/DataFile.h"
#include "operations/results/RandomResults.h"
#include "operations/sequence/TestUnit.h"
#include "operations/unit/UnitRecording.h"
#include "operations/unit/UnitUnderTest.h"
#include "operations/window/PageSizing.h"
#include "operations/window/StartAndExit.h"
#include "platform/SaveName.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

namespace korvane {

// Members are built in the order the class declares them, not the order written here: `window_`
// has to come before `tables_`, `controls_` and `qtPrompts_`, which use it. A null `prompts` picks
// the Qt dialogs.
ProgramRoot::ProgramRoot(ProgramState &state, Prompts *prompts)
    : state_(state), tables_(fillControlTables(window_)), controls_(window_),
      qtPrompts_(&window_, QStringLiteral("Korvane ATE Control")), program_{state_, controls_, port_,
                                                                            prompts ? *prompts : qtPrompts_} {
    attachGraphSurfaces(tables_, state_.graphs);
    window_.setPrompts(&program_.prompts);
    bindLink();
    bindTestingPage();
    bindGraphPages();
    bindDebugPage();
    bindMenu();
    // The pages are bound first, so signals that start-up sets off in the controls already reach
    // their handlers. `history_` and `program_.recorder` are not set yet while it runs.
    RunHandler(program_, [this] { StartUp(program_); });
    report_.bind();
    // After start-up, which reads the [Database] settings.
    history_ = std::make_unique<HistoryPage>(program_, window_, *child<QTabWidget>(window_, names::PC));
    // The one way a unit record leaves the program: Test Unit's end and "Record Unit" alike.
    program_.recorder = history_.get();
    // The warning reads `history_` whenever it is asked for, so the destructor has to withdraw it
    // before the page goes.
    window_.setQuitWarning([this] { return history_->quitWarning(); });
    bindSequence();
    bindPublishedPlans();
}

// Needs `history_`, and may start a refresh before it returns. The outcome comes back as
// plansRefreshed or plansNotRefreshed, whether the button or start-up asked for it.
void ProgramRoot::bindPublishedPlans() {
    const auto refresh = [this] { history_->refreshPlans(publishedPlansFolder(state_)); };
    connect(child<QAbstractButton>(window_, names::bRefreshPlans), &QAbstractButton::clicked, this, refresh);
    connect(history_.get(), &HistoryPage::plansRefreshed, this, [this](int published, int changed) {
        controls_.setStatusText(plansRefreshedText(published, changed));
        // With no changed plan only the status text is touched; the loaded plans and the report
        // stay as they are.
        if (changed == 0) return;
        // The reload goes before showPlans, so that the report shows the new plans and not the old
        // ones.
        RunHandler(program_, [this] { ReloadPlans(program_); });
        report_.showPlans();
    });
    connect(history_.get(), &HistoryPage::plansNotRefreshed, this,
            [this](const QString &reason) { controls_.setStatusText(plansNotRefreshedText(reason)); });
    // Plans are published only to a server; a stand with its own SQLite file has none to take.
    if (state_.settings.database.isPostgres()) refresh();
}

ProgramRoot::~ProgramRoot() {
    SaveOnExit(program_);
    // The warning and `program_.recorder` both lead to the history page without owning it, so they
    // are cleared before it is destroyed. Resetting it here also means that it goes while
    // `program_` and `window_`, which it was built with, still exist.
    window_.setQuitWarning({});
    program_.recorder = nullptr;
    history_.reset();
}

// The button is looked up once, at binding. `action` is copied into the connection and later
// called with `program_`, so a plain function taking a Program& and a small lambda both fit.
// `this` as the context ends the connection with this object.
template <typename Action> void ProgramRoot::onClick(const QString &button, Action action) {
    connect(child<QAbstractButton>(window_, button), &QAbstractButton::clicked, this,
            [this, action] { RunHandler(program_, [&] { action(program_); }); });
}

// Works as onClick does, for a timeout. It only connects and does not start the timer.
template <typename Action> void ProgramRoot::onTimer(QLatin1StringView timer, Action action) {
    connect(child<QTimer>(window_, timer), &QTimer::timeout, this,
            [this, action] { RunHandler(program_, [&] { action(program_); }); });
}

void ProgramRoot::bindLink() {
    BindPort(program_);
    onClick(names::bConnect, Connect);
    onClick(names::bDisconnect, Disconnect);
    onTimer(names::GVTimer, PollTick);
    onClick(names::bPSUON, TurnOnClicked);
    onClick(names::bPSUOFF, TurnOffClicked);
    onTimer(names::PSUOnTimer, RunTimerTick);
}

void ProgramRoot::bindTestingPage() {
    // Channels count from 1; index 0 of the tables is unused. `n` is captured by value, as the
    // loop variable is gone by the time a handler runs.
    for (int n = 1; n <= ChannelCount; ++n) {
        QSlider *bar = tables_.loadBars[static_cast<size_t>(n)];
        // valueChanged comes for a position set by code as well as for a drag, so
        // LoadSliderChanged runs for both.
        connect(bar, &QSlider::valueChanged, this, [this, n](int position) {
            RunHandler(program_, [&] { LoadSliderChanged(program_, n, position); });
        });
        QLineEdit *edit = tables_.loadEdits[static_cast<size_t>(n)];
        KeyFilter::install(edit, KeyFilter::Digits, true);
        // Bound to Enter and not to each keystroke, so half-typed numbers do not reach
        // LoadEditEnter.
        connect(edit, &QLineEdit::returnPressed, this,
                [this, n] { RunHandler(program_, [&] { LoadEditEnter(program_, n); }); });
        onClick(names::setLoadButton(n), [n](Program &p) { SetLoadClicked(p, n); });
    }
    onClick(names::bSetAll, SetAllClicked);
    onClick(names::bLowLoad, LowLoadClicked);

    for (int n = 1; n <= names::TestEditCount; ++n)
        KeyFilter::install(child<QLineEdit>(window_, names::testEdit(n)), KeyFilter::Digits);
    onClick(names::bATStart, StartKhx);
    onClick(names::bStartPFC, StartPfc);
    onClick(names::bStartNoise, StartNoise);
    onClick(names::bSTStart, StartStb);
    // The stop buttons share one operation, told apart by the TestKind that each lambda copies;
    // the array itself is gone once binding ends.
    const std::pair<QLatin1StringView, TestKind> stops[] = {{names::bATStop, TestKind::Khx},
                                                            {names::bStopPFC, TestKind::Pfc},
                                                            {names::bStopNoise, TestKind::Noise},
                                                            {names::bSTStop, TestKind::Stb}};
    for (const auto &[button, test] : stops)
        onClick(button, [test](Program &p) { StopTest(p.state, p.controls, test); });
    onTimer(names::TestWatchTimer, [](Program &p) { TestWatchTick(p.state, p.controls); });

    for (const QLatin1StringView edit : {names::TRCEdit, names::TRIEdit})
        KeyFilter::install(child<QLineEdit>(window_, edit), KeyFilter::Digits);
    // This also comes when code changes the selection, for instance when the first entry goes into
    // an empty list.
    connect(child<QComboBox>(window_, names::ChannelList), &QComboBox::currentIndexChanged, this,
            [this] { RunHandler(program_, [&] { TransientChannelPicked(program_); }); });
    onClick(names::bApplyTR, ApplyTransient);
}

void ProgramRoot::bindGraphPages() {
    onClick(names::bRandomGraph, RandomGraphsClicked);
    onClick(names::bRepaintGraphs, [](Program &p) { RepaintGraphs(p, false); });
    onClick(names::bClearGraphs, [](Program &p) { ClearUnit(p.state, p.controls); });
    BindGraphRepaint(program_);
    onClick(names::bKHXSave, SaveDataFile);
    onClick(names::bKHXLoad, LoadDataFile);

    const std::pair<QLatin1StringView, QLatin1StringView> pages[] = {
        {names::KHX_GPC, names::saveCrossLoadImage},
        {names::Eff_GPC, names::saveEfficiencyImage},
        {names::Noise_GPC, names::saveNoiseImage},
        {names::STS_GPC, names::saveStbImage}};
    for (const auto &[sheets, saveButton] : pages) {
        // An owned copy for the save button's lambda, which passes it on so that SaveImageButton
        // knows which sheets it was pressed for.
        const QString pageControl = sheets;
        connect(child<QTabWidget>(window_, pageControl), &QTabWidget::currentChanged, this,
                [this] { RunHandler(program_, [&] { RepaintGraphs(program_, false); }); });
        onClick(saveButton, [pageControl](Program &p) { SaveImageButton(p, pageControl); });
    }
    for (int n = 1; n <= GraphImageCount; ++n)
        connect(
            tables_.images[static_cast<size_t>(n)], &GraphImageView::mouseMoved, this,
            [this, n](int x, int y) { RunHandler(program_, [&] { GraphMouseMove(program_, n, x, y); }); });

    connect(child<QTabWidget>(window_, names::PC), &QTabWidget::currentChanged, this,
            [this] { RunHandler(program_, [&] { PageChanged(program_); }); });
    connect(&window_, &MainWindowShell::resized, this, [this] { WindowResized(program_); });
}

void ProgramRoot::bindDebugPage() {
    // Kept as lambdas so that the button and Enter in the box run the same code.
    const auto receive = [](Program &p) { ReceiveText(p, p.controls.text(names::DebugEdit1).toLatin1()); };
    const auto send = [](Program &p) { SendCommand(p, p.controls.text(names::DebugEdit2).toLatin1()); };
    onClick(names::bDebugReceive, receive);
    onClick(names::bDebugSend, send);
    connect(child<QLineEdit>(window_, names::DebugEdit1), &QLineEdit::returnPressed, this,
            [this, receive] { RunHandler(program_, [&] { receive(program_); }); });
    connect(child<QLineEdit>(window_, names::DebugEdit2), &QLineEdit::returnPressed, this,
            [this, send] { RunHandler(program_, [&] { send(program_); }); });
    onClick(names::clearDebugMemo, [](Program &p) { p.controls.setText(names::DebugMemo, QString()); });
    auto *traffic = child<TrafficView>(window_, names::DebugMemo);
    onClick(names::bDebugSave, [this, traffic](Program &p) {
        // Lines still waiting go into the view first; without this the saved file could miss the
        // latest traffic.
        controls_.flushDebugLines();
        const auto name =
            chooseSaveName(p.prompts, QStringLiteral("Text files (*.txt);;All files (*)"), QString(), nullptr,
                           [](const QString &name, const QString &) { return name; });
        // No name means nothing is written and no message shown; the error is for a save that
        // fails.
        if (name && !traffic->lines().save(*name))
            p.prompts.error(QStringLiteral("Error"), QStringLiteral("Could not write %1").arg(*name));
    });
}

void ProgramRoot::bindMenu() {
    connect(child<QAction>(window_, names::mSettings), &QAction::triggered, this, [this] {
        RunHandler(program_, [&] { ShowSettingsDialog(program_, &window_); });
        // This and the report's refresh run whatever came of the dialog, and outside its
        // RunHandler.
        history_->settingsApplied();
        // Limits, the PSU record and the operator may have changed without a change of the unit.
        report_.refresh(true);
    });
    connect(child<QAction>(window_, names::mReplayLog), &QAction::triggered, this,
            [this] { RunHandler(program_, [&] { replay_.chooseAndStart(); }); });
    // Exit only closes the window, so it goes through the same close event as the window's own
    // close button.
    connect(child<QAction>(window_, names::mExit), &QAction::triggered, &window_, &QWidget::close);
    connect(child<QAction>(window_, names::mAbout), &QAction::triggered, &window_,
            &MainWindowShell::showAbout);
}

void ProgramRoot::bindSequence() {
    BindSequence(program_);
    onClick(names::bTestUnit, TestUnitClicked);
    onClick(names::bRecordUnit, RecordUnitClicked);
    onClick(names::bAbortUnit, AbortUnitClicked);
    onTimer(names::SequenceTimer, SequenceTick);
    // The menu's actions are no widgets for the controls to hold.
    connect(&state_.sequence, &UnitSequence::runningChanged, this, [this](bool running) {
        // Off while a unit runs and on again at its end, so neither the settings nor a log replay
        // can be opened from the menu in the middle of a sequence.
        for (const QLatin1StringView action : {names::mSettings, names::mReplayLog})
            child<QAction>(window_, action)->setEnabled(!running);
    });
    connect(&state_.sequence, &UnitSequence::finished, this, [this] {
        // Ready for the scanner. A serial left in the box (a unit the sequence did not finish) is
        // selected: the next scan replaces it instead of running on after it; Enter tests it again.
        auto *serial = child<QLineEdit>(window_, names::ReportSN);
        serial->setFocus();
        serial->selectAll();
    });
}

} // namespace korvane
