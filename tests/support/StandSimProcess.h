#pragma once
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korvane::test {

// The stand simulator running beside a test, linked at a path in a temporary folder.
class StandSimProcess {
public:
    explicit StandSimProcess(QStringList options = {});
    ~StandSimProcess();
    QString link() const { return link_; }
    QProcess &process() { return process_; }
    // Whether the simulator has traced `line` ("-> !ATE;#" for a frame sent) by now; it traces
    // only when started with --verbose.
    bool traced(const QByteArray &line);
    // Every line traced by now.
    const QSet<QByteArray> &tracedLines();

private:
    QTemporaryDir dir_;
    QString link_;
    QProcess process_;
    QByteArray partialLine_;
    QSet<QByteArray> traceLines_;
};

// Runs the event loop until done() holds or timeoutMs pass; returns done().
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

} // namespace korvane::test
