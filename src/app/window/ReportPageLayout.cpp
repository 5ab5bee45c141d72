/*
 * Lays out the Report page from top to bottom: the unit box beside the large verdict, the table of
 * checks, the row of buttons and a progress line. buildReportPage leaves the unit box to
 * buildUnitBox. Nothing is connected or filled with data here; the controls that change later
 * carry object names by which other code can find them.
 */
#include "app/widgets/LayoutHelpers.h"
#include "app/window/LayoutAreas.h"
#include "core/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane::layout {

namespace {

// Fills a two-column grid with captions on the left and values on the right. The plan takes row 0,
// its info line row 1, the four read-outs rows 2 to 5, the serial number row 6 and the operator
// row 7.
void buildUnitBox(QWidget *page, QVBoxLayout *column) {
    auto *box = group(page, names::ReportUnitGB, QStringLiteral("Unit"));
    auto *grid = new QGridLayout(box);
    // The test plan first: it decides the ratings shown under it.
    auto *plans = new QComboBox(box);
    plans->setObjectName(names::ReportPlan);
    plans->setAccessibleName(QStringLiteral("Test plan"));
    auto *planCaption = label(box, QString(), QStringLiteral("Test plan:"));
    planCaption->setBuddy(plans);
    grid->addWidget(planCaption, 0, 0);
    grid->addWidget(plans, 0, 1);
    grid->addWidget(label(box, names::ReportPlanInfo, QString()), 1, 1);
    const std::pair<QLatin1StringView, const char *> shown[] = {{names::ReportVendor, "Vendor:"},
                                                                {names::ReportModel, "Model:"},
                                                                {names::ReportCode, "Code:"},
                                                                {names::ReportPower, "Rated power:"}};
    // Rows 0 and 1 are taken by the plan. A further entry in the list above moves the input fields
    // down by itself.
    int row = 2;
    for (const auto &[name, caption] : shown) {
        grid->addWidget(label(box, QString(), QLatin1String(caption)), row, 0);
        grid->addWidget(label(box, name, QString()), row, 1);
        ++row;
    }
    // The serial number is cut as the PSU Info box cuts it; a barcode scanner ends with Enter.
    auto *sn = edit(box, names::ReportSN, QString(), {}, 30);
    auto *snCaption = label(box, QString(), QStringLiteral("Serial number:"));
    snCaption->setBuddy(sn);
    grid->addWidget(snCaption, row, 0);
    // row is raised after use, so the caption has to be placed before its field or the two end up
    // on different rows.
    grid->addWidget(sn, row++, 1);
    auto *op = edit(box, names::ReportOperator, QString());
    auto *opCaption = label(box, QString(), QStringLiteral("Operator:"));
    opCaption->setBuddy(op);
    grid->addWidget(opCaption, row, 0);
    grid->addWidget(op, row++, 1);
    grid->setColumnStretch(1, 1);
    column->addWidget(box);
}

} // namespace

void buildReportPage(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    buildUnitBox(page, left);
    top->addLayout(left, 1);

    auto *verdict = label(page, names::ReportVerdict, QStringLiteral("INCOMPLETE"));
    verdict->setAlignment(Qt::AlignCenter);
    verdict->setMinimumSize(300, 90);
    QFont big = verdict->font();
    // A size in pixels keeps the text in step with the minimum height of 90 pixels, whatever the
    // screen's font scaling.
    big.setPixelSize(48);
    big.setBold(true);
    verdict->setFont(big);
    // A label paints no background of its own by default; with this a colour set in its palette
    // fills the whole area.
    verdict->setAutoFillBackground(true);
    top->addWidget(verdict, 1);
    column->addLayout(top);

    // Starts without rows. The column count must match the five header labels below.
    auto *checks = new QTableWidget(0, 5, page);
    checks->setObjectName(names::ReportChecks);
    checks->setHorizontalHeaderLabels({QStringLiteral("Test"), QStringLiteral("Check"),
                                       QStringLiteral("Limit"), QStringLiteral("Measured"),
                                       QStringLiteral("Result")});
    checks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checks->setSelectionBehavior(QAbstractItemView::SelectRows);
    checks->verticalHeader()->setVisible(false);
    checks->setWordWrap(true);
    // Sets all columns, so it must come before the next call, which lets column 3, "Measured",
    // take the spare width.
    checks->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    checks->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    column->addWidget(checks, 1);

    auto *buttons = new QHBoxLayout;
    const std::pair<QLatin1StringView, const char *> sequence[] = {{names::bTestUnit, "Test Unit"},
                                                                   {names::bAbortUnit, "Abort"}};
    for (const auto &[name, caption] : sequence) {
        // The last argument is the enabled state: true for "Test Unit" and false for "Abort",
        // which starts greyed out.
        auto *b = button(page, name, QLatin1String(caption), {}, name != names::bAbortUnit);
        b->setAccessibleName(QLatin1String(caption));
        buttons->addWidget(b);
    }
    buttons->addWidget(button(page, names::bRecordUnit, QStringLiteral("Record Unit")));
    buttons->addWidget(button(page, names::bNewUnit, QStringLiteral("New Unit")));
    // The stretch pushes the two file buttons to the right edge, apart from those that work on the
    // unit.
    buttons->addStretch(1);
    buttons->addWidget(button(page, names::bSaveReport, QStringLiteral("Save Report...")));
    buttons->addWidget(button(page, names::bExportCsv, QStringLiteral("Export CSV...")));
    column->addLayout(buttons);
    column->addWidget(label(page, names::TestUnitProgress, QString()));
}

} // namespace korvane::layout
