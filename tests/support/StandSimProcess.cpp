/*
 * Starts the simulator as a child process, collects its trace from standard error and stops it at
 * the end. The constructor returns once the simulator has printed its first output, so a test can
 * open link() straight away. waitUntil keeps Qt events running while a test waits for a condition.
 */
#include "support/StandSimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

namespace korvane::test {

StandSimProcess::StandSimProcess(QStringList options) {
    link_ = dir_.filePath(QStringLiteral("stand"));
    // With --verbose the error channel stays readable for tracedLines(); otherwise it goes to the
    // test's own standard error.
    if (!options.contains(QStringLiteral("--verbose")))
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(KORVANE_STAND_SIM), options << "--link" << link_ << "--seed"
                                                              << "3");
    if (!process_.waitForReadyRead(10000)) throw std::runtime_error("the stand simulator printed no link");
    process_.readLine();
}

bool StandSimProcess::traced(const QByteArray &line) {
    return tracedLines().contains(line);
}

const QSet<QByteArray> &StandSimProcess::tracedLines() {
    // Kept line by line: a whole cross-load run traces megabytes.
    partialLine_ += process_.readAllStandardError();
    // Complete lines go into the set without their line end, and the rest waits for the next call:
    // "ab\ncd" stores "ab" and keeps "cd".
    qsizetype start = 0;
    for (qsizetype end; (end = partialLine_.indexOf('\n', start)) >= 0; start = end + 1)
        traceLines_.insert(partialLine_.mid(start, end - start));
    partialLine_.remove(0, start);
    return traceLines_;
}

StandSimProcess::~StandSimProcess() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more, so a condition met during the last round of events still counts.
    return done();
}

} // namespace korvane::test
