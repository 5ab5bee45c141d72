/*
 * Feeds the test progress bar and the Report page from program_.state and hands the operator's
 * input to the program's handlers. bind() connects the controls and draws once. After that, unit
 * changes go through redrawSoon() and a single-shot timer to refresh(), while a second timer calls
 * showProgress() alone. Controls are looked up by name at each use, so they must exist in the
 * window before bind() is called.
 */
#include "app/window/UnitReportView.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"

#include "operations/plans/PlanSelection.h"
#include "operations/report/ReportActions.h"
#include "operations/sequence/TestUnit.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/QtColour.h"
#include "unit/RunProgress.h"
#include "unit/VerdictColours.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

namespace korvane {

namespace {

constexpr int RedrawMs = 250;
constexpr int ClockMs = 1000; // the bar's times are whole seconds

// A failed check's row is shaded; its result cell also says so in bold red.
void markFailed(QTableWidgetItem &item, bool resultCell) {
    item.setBackground(toQColor(FailedRowColour));
    if (!resultCell) return;
    QFont f = item.font();
    f.setBold(true);
    item.setFont(f);
    item.setForeground(toQColor(verdictColour(UnitVerdict::Fail)));
}

} // namespace

// Only sets the timers up; neither runs until bind() has connected the signals or drawn for the
// first time.
UnitReportView::UnitReportView(QMainWindow &window, Program &program) : window_(window), program_(program) {
    redraw_.setSingleShot(true);
    redraw_.setInterval(RedrawMs);
    connect(&redraw_, &QTimer::timeout, this, [this] { refresh(); });
    clock_.setInterval(ClockMs);
    connect(&clock_, &QTimer::timeout, this, &UnitReportView::showProgress);
}

void UnitReportView::redrawSoon() {
    // A running timer is not restarted, so a steady stream of changes cannot put the redraw off.
    // Changes at 0, 100 and 240 ms are drawn together at 250 ms.
    if (!redraw_.isActive()) redraw_.start();
}

// To be called once: a second call would connect the handlers again and run each action twice.
void UnitReportView::bind() {
    auto *sn = child<QLineEdit>(window_, names::ReportSN);
    auto *op = child<QLineEdit>(window_, names::ReportOperator);
    // Copied into the connected lambdas, since this local is gone by the time their signals fire.
    const auto run = [this](auto action) { RunHandler(program_, action); };
    connect(sn, &QLineEdit::editingFinished, this,
            [this, sn, run] { run([&] { ReportSerialNumberEdited(program_.state, sn->text()); }); });
    // A barcode scanner ends with Enter: a scanned unit is tested at once; an empty box moves on.
    connect(sn, &QLineEdit::returnPressed, this, [this, sn, op, run] {
        if (sn->text().trimmed().isEmpty())
            op->setFocus();
        else
            run([&] { TestUnitClicked(program_); });
        // A scanned model code changes the plan and the ratings shown.
        showUnit();
    });
    bindPlans();
    connect(op, &QLineEdit::editingFinished, this,
            [this, op, run] { run([&] { ReportOperatorEdited(program_.state, op->text()); }); });
    // Text put in without focus (a screen reader, a script) ends no editing: take it as it comes.
    connect(sn, &QLineEdit::textChanged, this, [this, sn, run] {
        // textChanged also fires while the operator types; the focus test leaves that case to
        // editingFinished. Text set by followRecord() does not get here, because it blocks the
        // box's signals.
        if (!sn->hasFocus()) run([&] { ReportSerialNumberEdited(program_.state, sn->text()); });
    });
    connect(op, &QLineEdit::textChanged, this, [this, op, run] {
        if (!op->hasFocus()) run([&] { ReportOperatorEdited(program_.state, op->text()); });
    });
    connect(child<QAbstractButton>(window_, names::bSaveReport), &QAbstractButton::clicked, this,
            [this, run] { run([&] { SaveReportClicked(program_); }); });
    connect(child<QAbstractButton>(window_, names::bExportCsv), &QAbstractButton::clicked, this,
            [this, run] { run([&] { ExportCsvClicked(program_); }); });
    connect(child<QAbstractButton>(window_, names::bNewUnit), &QAbstractButton::clicked, this,
            [this, sn, run] {
                run([&] { NewUnitClicked(program_.state, program_.controls); });
                // Emptied directly, since followRecord() would leave the box alone if the record
                // had not changed. The focus comes before the refresh and puts the cursor ready
                // for the next serial number.
                sn->clear();
                sn->setFocus();
                refresh(true);
            });
    // showReport() passes over the report while another tab is in front, so a change of tab has to
    // catch up.
    connect(child<QTabWidget>(window_, names::PC), &QTabWidget::currentChanged, this,
            [this] { refresh(true); });
    connect(&program_.state.unit, &UnitRuns::changed, this, &UnitReportView::redrawSoon);
    // A step of the sequence or an abort may change no run; the press shows at once.
    connect(&program_.state.sequence, &UnitSequence::runningChanged, this, [this] {
        showProgress();
        redrawSoon();
    });
    connect(&program_.state.tests, &RunningTests::started, this, &UnitReportView::redrawSoon);
    refresh(true);
}

// Entry 0 stands for no plan, and plan i of the list is entry i + 1. The entries are filled in
// once, when bind() runs.
void UnitReportView::bindPlans() {
    auto *plans = child<QComboBox>(window_, names::ReportPlan);
    plans->clear();
    plans->addItem(QStringLiteral("(the stand's settings)"));
    for (const TestPlan &plan : program_.state.plans.plans)
        plans->addItem(planTitle(plan));
    // activated fires only on the operator's choice, so showUnit() setting the index selects no
    // plan. The list is read again at that moment: with two plans, index 2 gives all[1], and an
    // index past the end counts as no plan.
    connect(plans, &QComboBox::activated, this, [this](int index) {
        RunHandler(program_, [&] {
            const auto &all = program_.state.plans.plans;
            SelectPlan(program_.state, program_.controls,
                       index > 0 && size_t(index) <= all.size() ? &all[size_t(index - 1)] : nullptr);
        });
        // Puts the box back on the plan that is really active, whatever became of the choice.
        showUnit();
        redrawSoon();
    });
}

void UnitReportView::refresh(bool force) {
    showProgress();
    showReport(force);
}

void UnitReportView::showProgress() {
    auto *bar = child<QProgressBar>(window_, names::TestProgress);
    const int64_t wallMs = QDateTime::currentMSecsSinceEpoch();
    // While Test Unit runs the bar is the whole sequence's, the current test's progress within it.
    if (const auto sequence = sequenceProgressOf(program_.state, wallMs)) {
        // QProgressBar ignores a value above its maximum, so the maximum goes first. With 60 s
        // elapsed of an expected 240 s the value is 250.
        bar->setMaximum(1000);
        bar->setValue(sequencePermille(*sequence));
        bar->setFormat(sequenceProgressText(*sequence));
        bar->setVisible(true);
        // Starting an active timer begins its interval anew, so frequent redraws would keep
        // delaying the tick.
        if (!clock_.isActive()) clock_.start();
        return;
    }
    const UnitRuns &unit = program_.state.unit;
    const auto test = progressTest(unit);
    if (!test) {
        bar->setVisible(false);
        clock_.stop();
        return;
    }
    const TestRun &run = *unit.run(*test);
    // A run that has ended keeps its bar on show, but its times no longer need the clock.
    if (!run.running())
        clock_.stop();
    else if (!clock_.isActive())
        clock_.start();
    const RunProgress p = runProgress(run, wallMs);
    // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1. Points beyond
    // the expected number are cut to the maximum, as the bar would ignore a larger value.
    bar->setMaximum(std::max(1, p.expected));
    bar->setValue(std::min(p.received, bar->maximum()));
    bar->setFormat(p.text);
    bar->setVisible(true);
}

void UnitReportView::showReport(bool force) {
    showUnit();
    auto *pages = child<QTabWidget>(window_, names::PC);
    // The unit's boxes above are updated on any tab; the report is built only for the Report page
    // or when forced.
    if (!force && pages->currentWidget() != child<QWidget>(window_, names::TSReport)) return;
    const UnitReport report = currentUnitReport(program_.state);
    // Without shownOnce_, a first report equal to a default UnitReport would never be drawn.
    if (shownOnce_ && report == shown_) return;
    shown_ = report;
    shownOnce_ = true;
    showVerdict(report);
    showChecks(report.checks);
}

void UnitReportView::showUnit() {
    const ProgramState &s = program_.state;
    followRecord(*child<QLineEdit>(window_, names::ReportSN), s.psu.SN, shownSerial_);
    followRecord(*child<QLineEdit>(window_, names::ReportOperator), s.settings.Operator, shownOperator_);
    child<QLabel>(window_, names::ReportVendor)->setText(s.psu.Vendor);
    child<QLabel>(window_, names::ReportModel)->setText(s.psu.Model);
    child<QLabel>(window_, names::ReportCode)->setText(s.psu.Code);
    child<QLabel>(window_, names::ReportPower)->setText(ratedPowerText(s.psu.Power));
    auto *plans = child<QComboBox>(window_, names::ReportPlan);
    const QSignalBlocker quiet(plans);
    // Plans are matched by fingerprint. The index stays 0 without an active plan or a match, and
    // the loop's condition keeps activePlan from being read when it is empty.
    int index = 0;
    for (size_t i = 0; s.activePlan && i < s.plans.plans.size(); ++i)
        if (s.plans.plans[i].fingerprint == s.activePlan->plan.fingerprint) index = int(i + 1);
    plans->setCurrentIndex(index);
    child<QLabel>(window_, names::ReportPlanInfo)
        ->setText(s.activePlan ? planLine(s.activePlan->plan) : noPlanText());
}

// The unit's boxes follow the record when it changes (loaded files, the settings dialog, New
// Unit), never over what the operator put in, and not while the operator is typing there.
void UnitReportView::followRecord(QLineEdit &box, const QString &record, QString &shown) {
    // When the box has focus, shown keeps its old value, so the change is still pending and a
    // later call makes up for it.
    if (record == shown || box.hasFocus()) return;
    shown = record;
    // Not back into the record: it is where the text came from.
    const QSignalBlocker quiet(&box);
    // Setting an equal text would still move the cursor and drop the undo history.
    if (box.text() != record) box.setText(record);
}

// The reason is escaped because the label reads this text as HTML, where a "<" could swallow what
// follows. Passing both strings to one arg() fills the places in a single pass, so a "%2" inside
// the first is left alone.
void UnitReportView::showVerdict(const UnitReport &report) {
    auto *verdict = child<QLabel>(window_, names::ReportVerdict);
    // The reason in smaller type under the verdict, so the word itself still fits at its size.
    if (report.reason.isEmpty())
        verdict->setText(report.verdictText());
    else
        verdict->setText(QStringLiteral("%1<br><span style=\"font-size:16px\">%2</span>")
                             .arg(report.verdictText(), report.reason.toHtmlEscaped()));
    verdict->setToolTip(report.verdictLine());
    QPalette palette = verdict->palette();
    palette.setColor(QPalette::Window, toQColor(verdictColour(report.verdict)));
    palette.setColor(QPalette::WindowText, Qt::white);
    verdict->setPalette(palette);
}

void UnitReportView::showChecks(const std::vector<CheckRow> &checks) {
    auto *table = child<QTableWidget>(window_, names::ReportChecks);
    // Rows must exist before setItem() can fill them. The column count is not set here, so the
    // table needs a column for each cell beforehand.
    table->setRowCount(int(checks.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const CheckRow &c = checks[size_t(r)];
        const QStringList cells = c.cells();
        for (int col = 0; col < cells.size(); ++col) {
            // A new item for each cell leaves no shading from an earlier failure. The table takes
            // ownership and deletes the item it replaces.
            auto *item = new QTableWidgetItem(cells[col]);
            if (c.result == CheckResult::Fail) markFailed(*item, col == cells.size() - 1);
            table->setItem(r, col, item);
        }
    }
    table->resizeRowsToContents();
}

} // namespace korvane
