#include "app/LayoutAreas.h"
#include "app/LayoutHelpers.h"
#include "state/ControlNames.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::layout {

namespace {
// A day of polling at 100 ms would otherwise grow the view without end. Enough for the whole
// traffic of one cross-load run; each line costs the view near a kilobyte once it trims from
// the top, and the traffic log keeps everything anyway.
constexpr int DebugMemoLines = 20000;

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

    auto *memo = new QPlainTextEdit(box);
    memo->setObjectName(names::DebugMemo);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMaximumBlockCount(DebugMemoLines);
    row->addWidget(memo, 1);

    auto *panel = new QWidget(box);
    panel->setObjectName(names::DebugPanel);
    panel->setFixedWidth(185);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 0, 0, 0);
    addDataRow(panel, column, names::DebugEdit1, names::bDebugReceive, QStringLiteral("Receive"));
    addDataRow(panel, column, names::DebugEdit2, names::bDebugSend, QStringLiteral("Send"));
    column->addWidget(button(panel, names::AdvGlowButton1, QStringLiteral("<- Clear")));
    column->addStretch(1);
    row->addWidget(panel);
}

} // namespace korvane::layout
