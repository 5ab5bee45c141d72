#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace korvane {

// One text file per run in <program folder>/log, named after the time it was created.
// Lines are buffered but reach the disk at most a second after they were written, by the clock,
// and at close.
class TrafficLog : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int FlushMs = 1000;
    explicit TrafficLog(Clock clock = &QDateTime::currentDateTime);
    ~TrafficLog() override;
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Creates the file unless one is open already; false when the folder or file cannot be made.
    bool open(const QString &basePath);
    // Appends "<time stamp>: <text>" with CR LF; failures are ignored.
    void writeLine(const QByteArray &text);
    void close();
    bool isOpen() const { return logOpen_; }
    QString fileName() const { return file_.fileName(); }

    static QString fileNameFor(const QDateTime &time);  // "2010-12-14 13-05-22.txt"
    static QByteArray timeStamp(const QDateTime &time); // "2010-12-14 13:05:22"

private:
    void flush();
    Clock clock_;
    QFile file_;
    bool logOpen_ = false;
    bool dirty_ = false;
    QDateTime dirtySince_; // when the oldest line not yet on disk was written
    QTimer flushTimer_;
};

} // namespace korvane
