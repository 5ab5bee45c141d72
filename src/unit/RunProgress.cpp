/*
 * Words the progress of a test run and picks which run of a unit to follow. The choice looks only
 * at live runs, not those read from a file; the text combines the test's title, its point count
 * and a time phrase that depends on the run's state.
 */
#include "unit/RunProgress.h"

namespace korvane {

QString durationText(int64_t ms) {
    // Negative times show as 0:00 and part seconds are dropped; 3723000 ms becomes 1:02:03.
    const int64_t s = std::max<int64_t>(0, ms) / 1000;
    const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (s >= 3600) return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(two(s / 60 % 60), two(s % 60));
    return QStringLiteral("%1:%2").arg(s / 60).arg(two(s % 60));
}

RunProgress runProgress(const TestRun &run, int64_t nowMs) {
    RunProgress p;
    p.received = run.received;
    p.expected = run.expected;
    const int64_t end = run.running() ? nowMs : run.endedMs;
    const int64_t elapsed = end - run.startedMs;
    QString text =
        testTitle(run.test) + QStringLiteral(": %1 of %2 points").arg(run.received).arg(run.expected);
    switch (run.state) {
    case RunState::Running:
        // The time left needs at least one point to divide by and is dropped once all have
        // arrived. With 3000 of 12000 points after 60000 ms it is 60000 * 9000 / 3000 = 180000 ms,
        // shown as 3:00.
        text += QStringLiteral(", %1 elapsed").arg(durationText(elapsed));
        // The stand paces its points evenly, so the rate so far tells the rest.
        if (run.received > 0 && run.received < run.expected)
            text += QStringLiteral(", about %1 left")
                        .arg(durationText(elapsed * (run.expected - run.received) / run.received));
        break;
    case RunState::Ended:
        text += QStringLiteral(", ended after %1").arg(durationText(elapsed));
        break;
    case RunState::Interrupted:
        text += QStringLiteral(", interrupted after %1").arg(durationText(elapsed));
        break;
    case RunState::Stopped:
        text += QStringLiteral(", stopped after %1").arg(durationText(elapsed));
        break;
    case RunState::Loaded:
        text += QStringLiteral(", from a file");
        break;
    }
    p.text = text;
    return p;
}

std::optional<TestKind> progressTest(const UnitRuns &unit) {
    std::optional<TestKind> best;
    bool bestRunning = false;
    int64_t bestAt = 0;
    for (TestKind test : AllTests) {
        const auto &run = unit.run(test);
        if (!run || run->fromFile) continue;
        const bool running = run->running();
        const int64_t at = running ? run->startedMs : run->endedMs;
        // A running test beats any finished one, whatever their times. Between two of the same
        // kind the later time wins, and on a tie the one later in AllTests.
        if (!best || (running && !bestRunning) || (running == bestRunning && at >= bestAt)) {
            best = test;
            bestRunning = running;
            bestAt = at;
        }
    }
    return best;
}

} // namespace korvane
