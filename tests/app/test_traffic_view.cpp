// The Debug page's traffic view: filter, pause, time stamps, follow, "Save..." and lines the
// store drops, over the real window.
#include "app/ProgramRoot.h"
#include "app/widgets/TrafficView.h"
#include "core/ControlNames.h"
#include "support/ProgramWindow.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace korvane;

namespace {

// The lines are cut the way frames can arrive: the first ends in "!G;1", the third begins with
// ";12;#", and the fourth is the joined frame "!G;1;12;#". The cases below pick lines by index, so
// a change of order or text changes their expected rows.
const QStringList Traffic = {"Received: !VC;0;3.3;1;1;1;#!G;1", "Executed: !VC;0;3.3;1;1;1;#",
                             "Received: ;12;#!XX;#", "Executed: !G;1;12;#", "Unknown command: !XX;#"};
// Built from local time, so the "13:05:22.250" expected further down does not depend on the
// machine's time zone.
const qint64 At = QDateTime(QDate(2026, 3, 4), QTime(13, 5, 22, 250)).toMSecsSinceEpoch();

QStringList rows(const TrafficModel &model) {
    QStringList all;
    for (int row = 0; row < model.rowCount(); ++row)
        all << model.line(row);
    return all;
}

struct FilterCase {
    const char *filter;
    QStringList shown;
};

TEST(TrafficModel, FiltersByTagOrTextInAnyCaseAlsoForLinesStillToCome) {
    const FilterCase cases[] = {
        {"", Traffic},
        {"executed", {Traffic[1], Traffic[3]}},
        {"!g", {Traffic[0], Traffic[3]}},
        {"UNKNOWN COMMAND", {Traffic[4]}},
        {"!XX", {Traffic[2], Traffic[4]}},
        {"no such text", {}},
    };
    for (const FilterCase &c : cases) {
        TrafficModel model;
        model.appendLines(Traffic.mid(0, 2), At);
        model.setFilter(c.filter);
        model.appendLines(Traffic.mid(2), At);
        EXPECT_EQ(rows(model), c.shown) << c.filter;
        // Lines a filter hides stay stored: an empty filter brings back all five in their order.
        model.setFilter(QString());
        EXPECT_EQ(rows(model), Traffic) << c.filter;
    }
}

TEST(TrafficModel, PauseHoldsNewLinesBackUntilItEnds) {
    TrafficModel model;
    model.appendLines(Traffic.mid(0, 2), At);
    model.setPaused(true);
    model.appendLines(Traffic.mid(2), At);
    EXPECT_EQ(rows(model), Traffic.mid(0, 2));
    model.setPaused(false);
    EXPECT_EQ(rows(model), Traffic);
}

TEST(TrafficModel, TimeStampsAreShownFilteredAndSavedOnRequest) {
    TrafficModel model;
    model.appendLines(Traffic, At);
    model.setShowTimes(true);
    EXPECT_EQ(model.line(3), "13:05:22.250 Executed: !G;1;12;#");
    // The filter looks at the text as shown. All five lines share one stamp, so they match while
    // stamps are on and none does once they are off.
    model.setFilter("13:05:22");
    EXPECT_EQ(model.rowCount(), Traffic.size());
    model.setShowTimes(false);
    EXPECT_EQ(model.rowCount(), 0); // the times it matched are hidden now
}

TEST(TrafficModel, RowsFollowTheLinesTheStoreDrops) {
    TrafficModel model(64 * 1024);
    model.setFilter("!G;");
    int removed = 0;
    // Old lines go from the top, so a removal must start at row 0. The range is inclusive, hence
    // the + 1: rows 0 to 4 count as five.
    QObject::connect(&model, &TrafficModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
        EXPECT_EQ(first, 0);
        removed += last - first + 1;
    });
    QStringList batch;
    for (int n = 0; n < 20000; ++n)
        batch << QStringLiteral("Executed: !G;%1;12.0412;8.250;12.0412;8.250;#").arg(n)
              << QStringLiteral("Received: !VC;%1;#").arg(n % 13);
    for (int i = 0; i < batch.size(); i += 500)
        model.appendLines(batch.mid(i, 500), At);
    EXPECT_GT(removed, 0);
    const TrafficLines &store = model.store();
    EXPECT_EQ(model.rowCount(), store.count() / 2);
    // This holds when the oldest line kept is itself a match. The last match is the second line
    // from the end, because each pair closes with a "Received" line.
    EXPECT_EQ(model.line(0), QString::fromLatin1(store.text(store.first())));
    EXPECT_EQ(model.line(model.rowCount() - 1), batch[batch.size() - 2]);
}

struct DebugPage : korvane::test::ProgramWindow {
    DebugPage() {
        // "Debug" is the sixth tab, so its index is 5; the page has to be in front for the clicks
        // and scroll bars used below.
        find<QTabWidget>(names::PC)->setCurrentIndex(5);
        view = find<TrafficView>(names::DebugMemo);
    }
    // Runs the event loop for up to ten seconds, since lines are queued on their way to the view.
    // The count must match exactly, so extra rows also end in false.
    bool waitForRows(int rows) {
        return QTest::qWaitFor([&] { return view->lines().rowCount() == rows; }, 10000);
    }

    TrafficView *view;
};

TEST(TrafficView, FollowsTheEndUntilFollowIsSwitchedOff) {
    DebugPage page;
    QScrollBar *bar = page.view->verticalScrollBar();
    for (int n = 0; n < 100; ++n)
        page.receive(QStringLiteral("!ERR;%1;#").arg(n));
    // A frame gives one "Received" and one "Executed" row, so 100 frames make 200.
    ASSERT_TRUE(page.waitForRows(200));
    // The check on the maximum keeps 0 == 0 from passing before there is anything to scroll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    QTest::mouseClick(page.find<QCheckBox>(names::DebugFollow), Qt::LeftButton);
    bar->setValue(0);
    page.receive("!ERR;0;#");
    ASSERT_TRUE(page.waitForRows(202));
    EXPECT_EQ(bar->value(), 0);
}

TEST(TrafficView, SaveWritesTheShownLinesAsTheLogDoes) {
    DebugPage page;
    page.receive("!REP;test;#!XX;#");
    page.receive("!ERR;0;#");
    // The first chunk gives three rows (received, executed, unknown command) and the second gives
    // two. Of these five, one contains "command".
    ASSERT_TRUE(page.waitForRows(5));
    QTest::keyClicks(page.find<QLineEdit>(names::DebugFilter), "command");
    const QString name = page.folder.path() + "/shown.txt";
    page.prompts.fileNames.push_back(name);
    QTest::mouseClick(page.find<QPushButton>(names::bDebugSave), Qt::LeftButton);
    QFile saved(name);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "Unknown command: !XX;#\r\n");

    // The folder does not exist, so the file cannot be opened; that must end in a single error
    // prompt that names the path.
    page.prompts.fileNames.push_back(page.folder.path() + "/no such folder/shown.txt");
    QTest::mouseClick(page.find<QPushButton>(names::bDebugSave), Qt::LeftButton);
    ASSERT_EQ(page.prompts.errors.size(), 1);
    EXPECT_TRUE(page.prompts.errors[0].contains("no such folder")) << page.prompts.errors[0].toStdString();
}

TEST(TrafficView, ScrollsSidewaysToTheEndOfTheLongestLine) {
    DebugPage page;
    const QString longFrame = "!REP;" + QString(400, 'x') + ";#";
    page.receive(longFrame);
    ASSERT_TRUE(page.waitForRows(2));
    QScrollBar *bar = page.view->horizontalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    // The furthest pixel that scrolling can reach is the maximum plus the viewport's width, and it
    // has to cover the whole line with its "Received: " tag.
    EXPECT_GE(bar->maximum() + page.view->viewport()->width(),
              page.view->fontMetrics().horizontalAdvance("Received: " + longFrame));
}

} // namespace
