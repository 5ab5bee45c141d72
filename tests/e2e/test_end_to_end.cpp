/*
 * Clicks the real window's controls by name and checks what the labels, the program state and the
 * result store then hold. Each test builds its own bench and connects before anything else. One
 * follows live readings through a PSU switch-on and a disconnect; the other runs a whole
 * cross-load test, saves it and reads the file back. Replies arrive while events are handled, so
 * steps that depend on them go through waitUntil.
 */
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "operations/results/DataFile.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

using Bench = korvane::test::WindowBench;

// Zero volts marks a point as not measured, so a single stored reading of exactly 0 fails the
// channel.
bool everyPointMeasured(const TestResultStore &store, int channel) {
    for (int r = 0; r < GridRows; ++r)
        for (int c = 0; c < GridColumns; ++c)
            if (store.khx(channel, r, c).Voltage == 0.0f) return false;
    return true;
}

// Whether a voltage read-out ("5.012 V") shows a value within `tolerance` of `nominal`.
bool shows(const QString &readout, double nominal, double tolerance) {
    if (!readout.endsWith(" V")) return false;
    bool ok = false;
    // "5.012 V" loses its last two characters and parses as 5.012, which is 0.012 from a nominal
    // 5.0 and passes a tolerance of 0.25.
    const double volts = readout.chopped(2).toDouble(&ok);
    return ok && std::abs(volts - nominal) <= tolerance;
}

TEST(EndToEnd, ConnectPollAndSwitchThePsu) {
    Bench b;
    ASSERT_TRUE(b.connect()) << b.prompts.failures.join("; ").toStdString();
    EXPECT_EQ(b.label(names::ConnectInfoLabel), "Connected");
    // The poll brings live readings; the standby rail is up even with the PSU off.
    ASSERT_TRUE(waitUntil([&] { return shows(b.label("V3Sensor"), 5.0, 0.25); }))
        << b.label("V3Sensor").toStdString();
    EXPECT_TRUE(shows(b.label("V4Sensor"), 0.0, 0.1)) << b.label("V4Sensor").toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return b.label(names::standErrorLabel) == "No errors" &&
               b.label(names::ACPLabel).startsWith("Power: ");
    }));

    b.click(names::bPSUON);
    ASSERT_TRUE(waitUntil([&] { return b.label(names::PSUStatusLabel) == "Status: ON"; }));
    // The match is exact, so the wait has to catch the label while it shows this one second.
    EXPECT_TRUE(waitUntil([&] { return b.label(names::TimerLabel) == "00:00:01"; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return shows(b.label("V4Sensor"), 12.0, 0.6); }))
        << b.label("V4Sensor").toStdString();

    b.click(names::bDisconnect);
    EXPECT_EQ(b.label(names::ConnectInfoLabel), "Disconnected");
    EXPECT_FALSE(b.state->link.PortOpen);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

TEST(EndToEnd, CrossLoadRunLandsEveryPointAndSurvivesSaveAndLoad) {
    Bench b;
    ASSERT_TRUE(b.connect());
    b.click(names::bPSUON);
    ASSERT_TRUE(waitUntil([&] { return b.label(names::PSUStatusLabel) == "Status: ON"; }));
    b.click(names::bATStart);
    EXPECT_EQ(b.label(names::verdictLabel(1)), "FAIL");
    // KhxRunning is also false before the start, so waiting only for the end could succeed before
    // the run had begun.
    ASSERT_TRUE(waitUntil([&] { return b.state->tests.KhxRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !b.state->tests.KhxRunning(); }, 120000));
    EXPECT_TRUE(b.find<QAbstractButton>(names::bATStart)->isEnabled());
    for (int channel : {1, 2, 3, 4, 5})
        EXPECT_TRUE(everyPointMeasured(b.state->store, channel)) << channel;

    const QString file = b.folder.filePath("run");
    b.prompts.fileNames = {file};
    b.click(names::bKHXSave);
    EXPECT_EQ(b.prompts.informations.last(), "Data successfully saved.");

    auto loaded = std::make_unique<TestResultStore>();
    PsuProperties psu;
    ASSERT_TRUE(readDataFile(file + ".dat", *loaded, psu));
    // Compares raw bytes, so the loaded values must match bit for bit, without rounding.
    EXPECT_EQ(std::memcmp(&loaded->KhxResults, &b.state->store.KhxResults, sizeof loaded->KhxResults), 0);
    EXPECT_EQ(std::memcmp(&loaded->NoiseResults, &b.state->store.NoiseResults, sizeof loaded->NoiseResults),
              0);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
}

} // namespace
