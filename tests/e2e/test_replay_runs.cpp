// A traffic log recorded from a real run against the simulator, replayed into a fresh program:
// the data file saved after the replay is the one saved after the run, byte for byte.
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "core/ControlNames.h"
#include "results/DataFileFormat.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs two tests with logging on and saves the data; gives the log and the data file.
std::pair<QString, QByteArray> recordRun(QTemporaryDir &keep) {
    korvane::test::WindowBench b({"--seed", "11"}, "[General]\nWriteLog=1\n");
    EXPECT_TRUE(b.connect());
    for (const auto &[button, test] :
         {std::pair{names::bStartNoise, TestKind::Noise}, {names::bSTStart, TestKind::Stb}}) {
        b.click(button);
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto &run = b.state->unit.run(test);
                return run && run->state == RunState::Ended;
            },
            240000))
            << button;
    }
    const QString data = b.folder.filePath("run.dat");
    b.prompts.fileNames = {data};
    b.click(names::bKHXSave);
    EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    const QString log = b.state->log.fileName();
    b.main.reset(); // closes the log
    const QString kept = keep.filePath("field.txt");
    EXPECT_TRUE(QFile::copy(log, kept));
    return {kept, contents(data)};
}

TEST(ReplayRuns, AReplayedRunSavesTheSameDataFile) {
    QTemporaryDir keep;
    const auto [log, original] = recordRun(keep);
    ASSERT_EQ(original.size(), 1323754);
    auto empty = std::make_unique<TestResultStore>();
    ClearResults(*empty);
    ASSERT_NE(original, serialiseDataFile(*empty, defaultPsuProperties())) << "the run stored its points";
    ASSERT_TRUE(contents(log).contains("Received: !REP;")) << "the log holds the run";

    // The window: File -> Replay Traffic Log..., then Save Data.
    {
        QTemporaryDir folder;
        auto state = std::make_unique<ProgramState>();
        state->basePath = folder.path() + "/";
        korvane::test::ScriptedPrompts prompts;
        ProgramRoot main(*state, &prompts);
        main.window().show();
        prompts.fileNames = {log};
        child<QAction>(main.window(), names::mReplayLog)->trigger();
        ASSERT_TRUE(waitUntil([&] { return !main.replayPanel().replay().running(); }, 120000));
        EXPECT_EQ(main.replayPanel().replay().outcome(), LogReplay::Outcome::Done)
            << main.replayPanel().replay().error().toStdString();
        EXPECT_FALSE(state->link.PortOpen);
        const QString data = folder.filePath("replayed.dat");
        prompts.fileNames = {data};
        child<QAbstractButton>(main.window(), names::bKHXSave)->click();
        EXPECT_TRUE(prompts.failures.isEmpty()) << prompts.failures.join("; ").toStdString();
        EXPECT_TRUE(contents(data) == original) << "the window's replay saved another data file";
    }

    // The command line, for scripts.
    const QString data = keep.filePath("cli.dat");
    QProcess p;
    p.start(KORVANE_PROGRAM, {"--replay", log, "--save-data", data});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_TRUE(contents(data) == original) << "the command line's replay saved another data file";
}

} // namespace
