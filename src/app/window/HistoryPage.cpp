/*
 * Builds the History tab and ties its controls to a HistoryService and a HistoryModel, which are
 * replaced together when the database settings change. The filter controls lead through
 * applyFilter to the model. Opening a unit, exporting the list and refreshing plans each send a
 * request and keep its number; the answer comes later as a signal and is acted on only if it
 * carries that number, with 0 standing for nothing awaited. startService must have run before
 * service_ or model_ is used, so the constructor ends with it.
 */
#include "app/window/HistoryPage.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"

#include "app/window/HistoryModel.h"
#include "history/HistoryService.h"
#include "operations/results/DataFile.h"
#include "operations/unit/UnitRecording.h"
#include "operations/unit/UnitUnderTest.h"
#include "platform/SaveName.h"
#include "results/DataFileFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

namespace {

// The order is that of the combo box, and applyFilter uses the combo index to pick the filter text
// from here: index 2 filters on "FAIL". Index 0 stands for no filter, so its text is only shown.
const char *const VerdictChoices[] = {"All verdicts", "PASS", "FAIL", "INCOMPLETE"};

// Returns the pointer in its own type, so a control can be created and named in one expression.
// The name is what the later child<> lookups search for.
template <typename W> W *named(W *widget, QLatin1StringView name) {
    widget->setObjectName(name);
    return widget;
}

// Starts disabled to match the unchecked range box. buildPage ties the enabled state to that box,
// and applyFilter reads the dates only while it is checked.
QDateEdit *dateEdit(QLatin1StringView name) {
    auto *edit = named(new QDateEdit(QDate::currentDate()), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setEnabled(false);
    return edit;
}

// The page's controls; the binding finds them by name like every other page's.
QWidget *buildPage() {
    auto *page = named(new QWidget, names::TSHistory);
    auto *filters = new QHBoxLayout;
    auto *text = named(new QLineEdit, names::HistoryFilter);
    text->setPlaceholderText(QStringLiteral("Serial, model or operator"));
    text->setClearButtonEnabled(true);
    auto *caption = new QLabel(QStringLiteral("Find:"));
    caption->setBuddy(text);
    filters->addWidget(caption);
    filters->addWidget(text, 1);
    auto *verdict = named(new QComboBox, names::HistoryVerdict);
    for (const char *choice : VerdictChoices)
        verdict->addItem(QLatin1String(choice));
    filters->addWidget(verdict);
    auto *range = named(new QCheckBox(QStringLiteral("Recorded from")), names::HistoryDateRange);
    filters->addWidget(range);
    QDateEdit *from = dateEdit(names::HistoryFrom);
    QDateEdit *to = dateEdit(names::HistoryTo);
    filters->addWidget(from);
    auto *toCaption = new QLabel(QStringLiteral("to"));
    toCaption->setBuddy(to);
    filters->addWidget(toCaption);
    filters->addWidget(to);
    QObject::connect(range, &QCheckBox::toggled, from, &QWidget::setEnabled);
    QObject::connect(range, &QCheckBox::toggled, to, &QWidget::setEnabled);

    auto *table = named(new QTableView, names::HistoryTable);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because openSelected opens just the current row.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);

    auto *buttons = new QHBoxLayout;
    for (const auto &[name, caption] :
         {std::pair{names::bHistoryOpen, "Open"}, std::pair{names::bHistoryExport, "Export CSV..."},
          std::pair{names::bHistoryExportRefused, "Export Refused..."}}) {
        auto *button = named(new QPushButton(QLatin1String(caption)), name);
        button->setAutoDefault(false);
        if (name == names::bHistoryExportRefused) button->hide(); // shown while records are refused
        buttons->addWidget(button);
    }
    auto *problem = named(new QLabel, names::HistoryProblem);
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #C00000"));
    buttons->addWidget(problem, 1);

    // The controls were created without a parent. Adding their layouts to one installed on the
    // page makes the page their owner, which also lets child<> find them below it.
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    return page;
}

// Widths from the font rather than from the rows, which arrive a page at a time: the recorded time
// in full, room for a long serial number, and the serial column taking what is left.
void sizeColumns(QTableView &table) {
    // The table needs its model by now, as the header has no sections to size without one.
    // startService therefore calls this after setModel.
    QHeaderView &header = *table.horizontalHeader();
    const QFontMetrics metrics(table.font());
    // Room for the cell margins: with a space 4 pixels wide this gives 3 * 4 + 8 = 20 pixels on
    // top of the sample text.
    const int padding = 3 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    const auto width = [&](const char *sample) {
        return metrics.horizontalAdvance(QLatin1String(sample)) + padding;
    };
    // This sets the mode of all sections, so it has to come before the call that makes Serial
    // stretch, or it would undo it.
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.resizeSection(HistoryModel::Recorded, width("0000-00-00 00:00:00"));
    header.resizeSection(HistoryModel::Vendor, width("MMMMMMMMMMMM"));
    header.resizeSection(HistoryModel::Model, width("MMMMMMMMMMMM"));
    header.resizeSection(HistoryModel::Operator, width("MMMMMMMMMMMM"));
    header.resizeSection(HistoryModel::Verdict, width("INCOMPLETE"));
    header.setMinimumSectionSize(width("M"));
    header.setSectionResizeMode(HistoryModel::Serial, QHeaderView::Stretch);
}

// With Report at index 4 the result is 5, and the pages from 5 on move up by one. Code that looks
// for a page should therefore go by object name, as unitLoaded does.
int historyTabIndex(const QTabWidget &pages) {
    for (int i = 0; i < pages.count(); ++i)
        if (pages.widget(i)->objectName() == names::TSReport) return i + 1;
    return pages.count(); // the earlier pages keep their numbers
}

// Decides whether settingsApplied keeps the running service. Driver names that differ only in case
// count as equal; the other fields compared here must match exactly.
bool sameDatabase(const DatabaseSettings &a, const DatabaseSettings &b) {
    return a.Driver.compare(b.Driver, Qt::CaseInsensitive) == 0 && a.Path == b.Path && a.Host == b.Host &&
           a.Port == b.Port && a.Name == b.Name && a.User == b.User;
}

} // namespace

QString refusedText(int refused, const QString &reason) {
    if (refused <= 0) return {};
    const QString what =
        refused == 1 ? QStringLiteral("1 unit record") : QStringLiteral("%1 unit records").arg(refused);
    // The reason is appended after arg has filled in the count, so a percent sign in the
    // database's message stays plain text.
    return what + QStringLiteral(" refused by the database: ") + reason;
}

QString waitingText(int waiting) {
    if (waiting <= 0) return {};
    if (waiting == 1) return QStringLiteral("1 unit record waiting for the database");
    return QStringLiteral("%1 unit records waiting for the database").arg(waiting);
}

// Members are initialised in the order the class declares them, so page_ is built before table_
// and problem_ are looked up inside it. Keep that order in the header.
HistoryPage::HistoryPage(Program &program, QMainWindow &window, QTabWidget &pages)
    : program_(program), window_(window), pages_(pages), page_(buildPage()),
      table_(child<QTableView>(*page_, names::HistoryTable)),
      problem_(child<QLabel>(*page_, names::HistoryProblem)),
      waiting_(named(new QLabel, names::HistoryWaiting)), refused_(named(new QLabel, names::HistoryRefused)),
      typing_(new QTimer(this)) {
    // The tab widget takes ownership of the page here, and the status bar does the same with the
    // two labels below.
    pages_.insertTab(historyTabIndex(pages_), page_, QStringLiteral("History"));
    window_.statusBar()->addPermanentWidget(refused_);
    window_.statusBar()->addPermanentWidget(waiting_);
    waiting_->hide();
    refused_->setStyleSheet(QStringLiteral("color: #C00000"));
    refused_->hide();

    // Filter as the operator types, once a short pause shows the word is done.
    typing_->setSingleShot(true);
    typing_->setInterval(250);
    // Each change of the text restarts the 250 ms timer, so three keys typed 100 ms apart lead to
    // one query, 250 ms after the last. The verdict and date controls apply at once.
    connect(typing_, &QTimer::timeout, this, &HistoryPage::applyFilter);
    connect(child<QLineEdit>(*page_, names::HistoryFilter), &QLineEdit::textChanged, typing_,
            qOverload<>(&QTimer::start));
    connect(child<QComboBox>(*page_, names::HistoryVerdict), &QComboBox::currentIndexChanged, this,
            &HistoryPage::applyFilter);
    connect(child<QCheckBox>(*page_, names::HistoryDateRange), &QCheckBox::toggled, this,
            &HistoryPage::applyFilter);
    for (const QLatin1StringView name : {names::HistoryFrom, names::HistoryTo})
        connect(child<QDateEdit>(*page_, name), &QDateEdit::dateChanged, this, &HistoryPage::applyFilter);
    connect(child<QPushButton>(*page_, names::bHistoryOpen), &QPushButton::clicked, this,
            &HistoryPage::openSelected);
    connect(table_, &QTableView::doubleClicked, this, &HistoryPage::openSelected);
    connect(child<QPushButton>(*page_, names::bHistoryExport), &QPushButton::clicked, this,
            &HistoryPage::exportList);
    connect(child<QPushButton>(*page_, names::bHistoryExportRefused), &QPushButton::clicked, this,
            &HistoryPage::exportRefused);
    // The list is read when the page is first shown, not at start-up.
    connect(&pages_, &QTabWidget::currentChanged, this, [this](int index) {
        // The test is for an empty list, not for a first visit: a list that came back with no rows
        // is read again each time the tab is selected. The loading check keeps a second request
        // from being sent while one is under way.
        if (pages_.widget(index) == page_ && model_->rowCount() == 0 && !model_->loading()) model_->reload();
    });
    startService();
}

HistoryPage::~HistoryPage() {
    // The table belongs to the tab widget and can outlive this object, while model_ goes with the
    // members, so the view lets go of it first. model_ is declared after service_ and so is
    // destroyed before the service it refers to.
    table_->setModel(nullptr);
}

// Replaces the service and the model. Teardown runs from the user to the used: the view drops the
// model, then the model goes, then the service the model holds a reference to. Building up runs
// the other way round.
void HistoryPage::startService() {
    table_->setModel(nullptr);
    model_.reset();
    service_.reset();
    // A copy, not a reference, so that settingsApplied can compare the settings in use with those
    // edited since.
    active_ = program_.state.settings.database;
    ForgetUnitRecorded(program_.state); // another database has not seen the unit
    // A send under way held by the server is left to finish alone rather than freeze the window;
    // an idle worker ends well within the half second.
    service_ = std::make_unique<HistoryService>(active_, program_.state.basePath, 5000, 500);
    model_ = std::make_unique<HistoryModel>(*service_);
    table_->setModel(model_.get());
    sizeColumns(*table_);
    connect(service_.get(), &HistoryService::waitingChanged, this, &HistoryPage::showWaiting);
    connect(service_.get(), &HistoryService::refusedChanged, this, &HistoryPage::showRefused);
    connect(service_.get(), &HistoryService::unitLoaded, this, &HistoryPage::unitLoaded);
    connect(service_.get(), &HistoryService::requestFailed, this, &HistoryPage::requestFailed);
    connect(service_.get(), &HistoryService::exported, this, [this](quint64 request, int rows) {
        // An answer to an export that a later one has replaced is dropped here without a message.
        if (request != exportRequest_) return;
        exportRequest_ = 0;
        program_.prompts.information(QStringLiteral("%1 unit records exported.").arg(rows));
    });
    connect(service_.get(), &HistoryService::plansRefreshed, this,
            [this](quint64 request, int published, int changed) {
                if (request != plansRequest_) return;
                plansRequest_ = 0;
                emit plansRefreshed(published, changed);
            });
    connect(model_.get(), &HistoryModel::problemChanged, problem_, &QLabel::setText);
    // The label may still show a problem reported by the previous model.
    problem_->clear();
    // The signals connected above tell only of later changes, so the counts the new service
    // already holds are fetched once by hand.
    showWaiting(service_->waiting(), QString());
    showRefused(service_->refused(), service_->refusedReason());
    // With the page already in view no tab change will come to trigger the first read, so it is
    // started here.
    if (pages_.currentWidget() == page_) applyFilter();
}

void HistoryPage::settingsApplied() {
    if (!sameDatabase(active_, program_.state.settings.database)) startService();
}

// Builds the whole filter anew from all the controls, whichever of them changed. A field whose
// control makes no choice keeps the default value of HistoryFilter.
void HistoryPage::applyFilter() {
    HistoryFilter filter;
    filter.text = child<QLineEdit>(*page_, names::HistoryFilter)->text();
    const int verdict = child<QComboBox>(*page_, names::HistoryVerdict)->currentIndex();
    if (verdict > 0) filter.verdict = QLatin1String(VerdictChoices[verdict]);
    if (child<QCheckBox>(*page_, names::HistoryDateRange)->isChecked()) {
        filter.from = child<QDateEdit>(*page_, names::HistoryFrom)->date();
        filter.to = child<QDateEdit>(*page_, names::HistoryTo)->date();
    }
    // Drops a pause still running, since the text has just been read. If the verdict changes 100
    // ms after the last key, both go out in one query and the timer does not repeat it.
    typing_->stop();
    model_->setFilter(filter);
}

// An exception from the service passes straight to the caller and skips the reload. On PostgreSQL
// the list is not read again here; with another driver it starts over, so the new record can
// appear at once.
qint64 HistoryPage::record(UnitRecord record) {
    const qint64 id = service_->record(std::move(record));
    if (!active_.isPostgres()) model_->reload();
    return id;
}

QString HistoryPage::quitWarning() const {
    const int waiting = service_->waiting();
    if (waiting <= 0) return {};
    const QString what = waiting == 1 ? QStringLiteral("1 unit record is")
                                      : QStringLiteral("%1 unit records are").arg(waiting);
    return what +
           QStringLiteral(" still waiting for the database. They stay in the outbox beside the program "
                          "and are sent at the next start.");
}

void HistoryPage::showWaiting(int waiting, const QString &problem) {
    waiting_->setText(waitingText(waiting));
    waiting_->setToolTip(problem);
    waiting_->setVisible(waiting > 0);
}

// Label and export button share one condition, so the button is on offer exactly while there are
// refused records. Both the service's signal and startService come through here.
void HistoryPage::showRefused(int refused, const QString &reason) {
    refused_->setText(refusedText(refused, reason));
    refused_->setVisible(refused > 0);
    child<QPushButton>(*page_, names::bHistoryExportRefused)->setVisible(refused > 0);
}

void HistoryPage::exportRefused() {
    RunHandler(program_, [this] {
        const auto path = chooseSaveName(program_.prompts, QStringLiteral("CSV files (*.csv)"),
                                         QStringLiteral("refused.csv"), QStringLiteral(".csv"));
        if (!path || path->isEmpty()) return;
        // The row count comes back from the call itself, so no request number is kept, unlike in
        // exportList, which waits for the exported signal.
        const int rows = service_->exportRefused(*path);
        program_.prompts.information(QStringLiteral("Refused unit records exported: %1. They stay in the "
                                                    "outbox and are offered again at the next start.")
                                         .arg(rows));
    });
}

// Serves the Open button and the double click. The record arrives later in unitLoaded; if request
// 8 is sent before 7 is answered, openRequest_ is 8 and the answer to 7 is ignored. The table
// shows the model directly, so view rows are model rows; a sorting proxy would need a mapping
// here.
void HistoryPage::openSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    openRequest_ = service_->loadUnit(model_->row(current.row()).id);
}

void HistoryPage::unitLoaded(quint64 request, const UnitRecord &record) {
    if (request != openRequest_) return;
    openRequest_ = 0;
    RunHandler(program_, [&] {
        ProgramState &s = program_.state;
        // The data file comes first because it can fail: on failure the return below keeps the
        // context, the log entry and the opened record from being touched.
        if (!restoreDataFile(record.data, s.store, s.psu)) {
            // An empty one was moved out of the database on purpose; anything else is damage.
            const QString text =
                record.data.isEmpty()
                    ? QStringLiteral("The data file of unit %1 is no longer in the database.")
                    : QStringLiteral("The recorded data of unit %1 is damaged.");
            program_.prompts.error(QStringLiteral("Error"), text.arg(record.serial));
            return;
        }
        TakeLoadedUnit(program_, record.context);
        LogUnitBegins(s, {UnitStart::History, record.serial});
        UnitRecordOpened(s, record);
        if (const auto other = judgedByAnotherPlanText(s, record)) program_.prompts.information(*other);
        // Looks for the Report page by name, as its index depends on which tabs were inserted.
        for (int i = 0; i < pages_.count(); ++i)
            if (pages_.widget(i)->objectName() == names::TSReport) pages_.setCurrentIndex(i);
    });
}

// One signal reports failures of several kinds of request, and the number tells which. A number
// that is not awaited here is ignored. Failed opens and exports are shown to the operator, while a
// failed plan refresh is passed on as a signal for the caller to handle.
void HistoryPage::requestFailed(quint64 request, const QString &text) {
    if (request == openRequest_) {
        openRequest_ = 0;
        program_.prompts.failure(text);
    } else if (request == exportRequest_) {
        exportRequest_ = 0;
        program_.prompts.failure(text);
    } else if (request == plansRequest_) {
        plansRequest_ = 0;
        emit plansNotRefreshed(text);
    }
}

void HistoryPage::refreshPlans(const QString &folder) {
    // A second call before the answer replaces the awaited number, so only the later refresh is
    // reported.
    plansRequest_ = service_->refreshPlans(folder);
}

void HistoryPage::exportList() {
    const auto path = chooseSaveName(program_.prompts, QStringLiteral("CSV files (*.csv)"),
                                     QStringLiteral("history.csv"), QStringLiteral(".csv"));
    if (!path || path->isEmpty()) return;
    // Hands over the filter last given to the model, not the rows loaded so far. The worker's
    // answer comes through exported or requestFailed.
    exportRequest_ = service_->exportCsv(model_->filter(), *path);
}

} // namespace korvane
