#pragma once
#include <QProcess>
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

private:
    QTemporaryDir dir_;
    QString link_;
    QProcess process_;
};

// Runs the event loop until done() holds or timeoutMs pass; returns done().
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

} // namespace korvane::test
