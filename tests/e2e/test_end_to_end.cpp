#include "app/MainWindow.h"
#include "results/DataFile.h"
#include "support/ScriptedPrompts.h"
#include "support/StandSimProcess.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

// The program with its real window (offscreen) and real serial port, talking to the simulator.
struct Bench {
    explicit Bench(QStringList simOptions = {}) : sim(std::move(simOptions)) {
        QFile ini(folder.filePath("settings.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nDevice=" + sim.link().toUtf8() + "\n");
        ini.close();
        state->basePath = folder.path() + "/";
        main = std::make_unique<MainWindow>(*state, &prompts);
        main->window().show();
    }
    void click(const char *name) { main->window().findChild<QAbstractButton *>(QLatin1String(name))->click(); }
    QString label(const char *name) { return main->window().findChild<QLabel *>(QLatin1String(name))->text(); }
    bool connect() {
        click("bConnect");
        return waitUntil([&] { return state->link.StandConnected; });
    }

    QTemporaryDir folder;
    korvane::test::StandSimProcess sim;
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    korvane::test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> main;
};

bool everyPointMeasured(const TestResultStore &store, int channel) {
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c)
            if (store.khx(channel, r, c).Voltage == 0.0f) return false;
    return true;
}

TEST(EndToEnd, ConnectPollAndSwitchThePsu) {
    Bench b;
    ASSERT_TRUE(b.connect()) << b.prompts.failures.join("; ").toStdString();
    EXPECT_EQ(b.label("ConnectInfoLabel"), "Connected");
    // The poll brings live readings; the standby rail is up even with the PSU off.
    ASSERT_TRUE(waitUntil([&] { return b.label("V3Sensor") != "0 V"; }));
    ASSERT_TRUE(waitUntil([&] { return b.label("ErrroLabel") == "No errors" && b.label("ACPLabel").startsWith("Power: "); }));

    b.click("bPSUON");
    ASSERT_TRUE(waitUntil([&] { return b.label("PSUStatusLabel") == "Status: ON"; }));
    EXPECT_TRUE(waitUntil([&] { return b.label("TimerLabel") == "00:00:01"; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return b.label("V4Sensor").startsWith("12."); }));

    b.click("bDisconnect");
    EXPECT_EQ(b.label("ConnectInfoLabel"), "Disconnected");
    EXPECT_FALSE(b.state->link.PortOpen);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

TEST(EndToEnd, CrossLoadRunLandsEveryPointAndSurvivesSaveAndLoad) {
    Bench b;
    ASSERT_TRUE(b.connect());
    b.click("bPSUON");
    ASSERT_TRUE(waitUntil([&] { return b.label("PSUStatusLabel") == "Status: ON"; }));
    b.click("bATStart");
    EXPECT_EQ(b.label("CP1Status"), "FAIL");
    ASSERT_TRUE(waitUntil([&] { return b.state->store.KhxRunning; }));
    ASSERT_TRUE(waitUntil([&] { return !b.state->store.KhxRunning; }, 120000));
    EXPECT_TRUE(b.main->window().findChild<QAbstractButton *>("bATStart")->isEnabled());
    for (int channel : {1, 2, 3, 4, 5}) EXPECT_TRUE(everyPointMeasured(b.state->store, channel)) << channel;

    const QString file = b.folder.filePath("run");
    b.prompts.fileNames = {file};
    b.click("bKHXSave");
    EXPECT_EQ(b.prompts.informations.last(), "Data successfully saved.");

    auto loaded = std::make_unique<TestResultStore>();
    PsuProperties psu;
    ASSERT_TRUE(readDataFile(file + ".dat", *loaded, psu));
    EXPECT_EQ(std::memcmp(&loaded->KhxResults, &b.state->store.KhxResults, sizeof loaded->KhxResults), 0);
    EXPECT_EQ(std::memcmp(&loaded->NoiseResults, &b.state->store.NoiseResults, sizeof loaded->NoiseResults), 0);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

}  // namespace
