/*
 * Fills the Debug page inside a widget the caller supplies: a traffic view that takes the spare
 * width beside a narrow panel for entering data by hand. buildDebugPage returns no pointers, so
 * the controls carry object names for later lookup. The one piece of wiring done here joins the
 * filter and switches to the traffic view; the buttons get no click handlers.
 */
#include "app/widgets/LayoutHelpers.h"
#include "app/widgets/TrafficView.h"
#include "app/window/LayoutAreas.h"
#include "core/ControlNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::layout {

namespace {

// The parent owns the box, so the caller may drop the pointer; name is what later lookups go by.
QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text) {
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

// The traffic view with its filter box, pause, follow and time-stamp switches and "Save...".
QWidget *trafficArea(QWidget *parent) {
    auto *area = new QWidget(parent);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    auto *caption = label(area, QString(), QStringLiteral("Filter:"));
    auto *filter = edit(area, names::DebugFilter, QString());
    filter->setPlaceholderText(QStringLiteral("tag or text"));
    filter->setClearButtonEnabled(true);
    caption->setBuddy(filter);
    auto *follow = checkBox(area, names::DebugFollow, QStringLiteral("Follow"));
    auto *pause = checkBox(area, names::DebugPause, QStringLiteral("Pause"));
    auto *times = checkBox(area, names::DebugTimes, QStringLiteral("Time stamps"));
    tools->addWidget(caption);
    // Only the filter has a stretch factor, so it absorbs extra width while the switches keep
    // their own size.
    tools->addWidget(filter, 1);
    for (QWidget *w :
         {static_cast<QWidget *>(follow), static_cast<QWidget *>(pause), static_cast<QWidget *>(times)})
        tools->addWidget(w);
    tools->addWidget(button(area, names::bDebugSave, QStringLiteral("Save...")));
    column->addLayout(tools);

    auto *view = new TrafficView(area);
    view->setObjectName(names::DebugMemo);
    // Follow, pause and times are all QCheckBox pointers, so swapping two of these arguments would
    // still compile.
    view->bindControls(filter, follow, pause, times);
    column->addWidget(view, 1);
    return area;
}

// Used twice on the same panel, so editName and buttonName must differ between the calls, or a
// lookup by name would reach just one of the two controls.
void addDataRow(QWidget *panel, QVBoxLayout *column, const QString &editName, const QString &buttonName,
                const QString &buttonText) {
    auto *caption = label(panel, QString(), QStringLiteral("Data:"));
    auto *data = edit(panel, editName, QString());
    caption->setBuddy(data);
    column->addWidget(caption);
    column->addWidget(data);
    column->addWidget(button(panel, buttonName, buttonText));
    column->addSpacing(10);
}
} // namespace

void buildDebugPage(QWidget *page) {
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(2, 2, 2, 2);
    auto *box = group(page, names::DebugGB, QStringLiteral("Debug"));
    pageColumn->addWidget(box);
    auto *row = new QHBoxLayout(box);

    row->addWidget(trafficArea(box), 1);

    auto *panel = new QWidget(box);
    panel->setObjectName(names::DebugPanel);
    // With the stretch of 1 on the traffic area, this fixed width means that widening the window
    // widens only the traffic view.
    panel->setFixedWidth(185);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);
    addDataRow(panel, column, names::DebugEdit1, names::bDebugReceive, QStringLiteral("Receive"));
    addDataRow(panel, column, names::DebugEdit2, names::bDebugSend, QStringLiteral("Send"));
    column->addWidget(button(panel, names::clearDebugMemo, QStringLiteral("<- Clear")));
    column->addStretch(1);
    row->addWidget(panel);
}

} // namespace korvane::layout
