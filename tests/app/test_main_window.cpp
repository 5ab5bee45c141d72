#include "app/MainWindow.h"
#include "app/TrafficView.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct Window {
    Window() {
        state->basePath = folder.path() + "/";
        main = std::make_unique<MainWindow>(*state, &prompts);
        main->window().show();
    }
    template <typename W = QWidget> W *find(const char *name) {
        return main->window().findChild<W *>(QLatin1String(name));
    }
    QString label(const char *name) { return find<QLabel>(name)->text(); }
    // The traffic view's lines once it shows at least `count`: lines reach it in batches.
    QStringList memoLines(qsizetype count) {
        const auto lines = [&] {
            return find<TrafficView>("DebugMemo")->lines().shownText().split('\n', Qt::SkipEmptyParts);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines().size() >= count; }, 10000))
            << "the traffic view never showed " << count << " lines";
        return lines();
    }
    void receive(const QString &text) {
        auto *edit = find<QLineEdit>("DebugEdit1");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir folder;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    korvane::test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> main;
};

TEST(MainWindow, StartsWithSettingsAppliedAndTheTestingPage) {
    Window w;
    EXPECT_EQ(w.main->window().windowTitle(), "Korvane ATE Control");
    EXPECT_EQ(w.find<QTabWidget>("PC")->currentIndex(), 0);
    EXPECT_EQ(w.find<QLineEdit>("ATEdit1")->text(), "200");
    EXPECT_EQ(w.find<QLineEdit>("ATEdit3")->text(), "1400");
    EXPECT_EQ(w.find<QLineEdit>("TRIEdit")->text(), "0"); // the stored interval replaces the start text
    EXPECT_EQ(w.find<QWidget>("CP4Status")->property("tag").toInt(), 4);
}

TEST(MainWindow, DebugReceiveTakesThePathOfReceivedBytes) {
    Window w;
    w.receive("!REP;test;#");
    EXPECT_EQ(w.label("ConnectInfoLabel"), "Connected");
    EXPECT_EQ(w.find<QLabel>("ConnectInfoLabel")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(w.memoLines(2), (QStringList{"Received: !REP;test;#", "Executed: !REP;test;#"}));

    w.receive("!VC;0;3.31;2.5;10;60;#");
    EXPECT_EQ(w.label("V1Sensor"), "3.310 V");
    EXPECT_EQ(w.label("C1Sensor"), "2.50 A");
    EXPECT_EQ(w.label("NL1Sensor"), "10 mV");
    EXPECT_EQ(w.label("CP1Status"), "PASS");

    w.receive("!VC;0;3.3");
    w.receive(";1;1;1;#");
    EXPECT_EQ(w.memoLines(7).last(), "Executed: !VC;0;3.3;1;1;1;#");
    EXPECT_EQ(w.label("C1Sensor"), "1.00 A");

    // Cleared, the view shows only what came after: nothing queued before reappears.
    QTest::mouseClick(w.find<QPushButton>("AdvGlowButton1"), Qt::LeftButton);
    w.receive("!ERR;0;#");
    EXPECT_EQ(w.memoLines(2), (QStringList{"Received: !ERR;0;#", "Executed: !ERR;0;#"}));
}

TEST(MainWindow, AnUnguardedFailureShowsOneBoxAndTheProgramGoesOn) {
    Window w;
    w.receive("!N;x;1;2;#!ERR;3;#");
    EXPECT_EQ(w.prompts.failures, QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(w.label("ErrroLabel"), "Error #3"); // the rest of the chunk was handled
    w.receive("!ERR;0;#");
    EXPECT_EQ(w.label("ErrroLabel"), "No errors");
}

TEST(MainWindow, SendWhileDisconnectedReportsTheClosedPort) {
    Window w;
    auto *edit = w.find<QLineEdit>("DebugEdit2");
    edit->setText("!PN;#");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.prompts.failures, QStringList{"Can't perform this operation on a closed port"});
    EXPECT_EQ(w.label("ConnectInfoLabel"), "Disconnected");
}

TEST(MainWindow, ShowChannelMessageDisplaysTheChannelInItsLowByte) {
    Window w;
    w.state->readings[3].Voltage = 12.5f;
    ShowChannelMessage message(0x104);
    QCoreApplication::sendEvent(&w.main->window(), &message);
    EXPECT_EQ(w.label("V4Sensor"), "12.500 V");
}

TEST(MainWindow, QuitAsksAndNoKeepsItRunning) {
    Window w;
    w.prompts.answers = {false};
    w.find<QAction>("mExit")->trigger();
    EXPECT_TRUE(w.main->window().isVisible());
    EXPECT_EQ(w.prompts.questions, QStringList{"Confirm: Do you really want to quit Korvane?"});
}

TEST(MainWindow, ShutdownSavesTheAutoTestBoxesAndTransientSettings) {
    Window w;
    w.find<QLineEdit>("ATEdit1")->setText("300");
    w.find<QLineEdit>("ATEdit6")->clear();
    w.main.reset();
    QFile ini(w.folder.filePath("settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("l_max_power=300"));
    EXPECT_TRUE(text.contains("steps=200"));
    EXPECT_TRUE(text.contains("[TR]"));
}

TEST(MainWindow, TabChangesSizeTheWindow) {
    Window w;
    const QSize base = w.state->graphs.baseSize;
    auto *pc = w.find<QTabWidget>("PC");
    pc->setCurrentIndex(1); // a graph page: the window fits the graph
    EXPECT_GT(w.main->window().width(), 1060);
    pc->setCurrentIndex(0);
    EXPECT_EQ(w.main->window().size(),
              QSize(base.width() + w.find<QWidget>("RPanel")->width(), base.height() + 73));
}

} // namespace
