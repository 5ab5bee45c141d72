#include "link/TrafficLog.h"

#include <QDir>

namespace korvane {

TrafficLog::TrafficLog(Clock clock) : clock_(std::move(clock)) {
    // A quiet line still reaches the disk: the timer runs from the first line not yet flushed.
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushMs);
    connect(&flushTimer_, &QTimer::timeout, this, &TrafficLog::flush);
}

TrafficLog::~TrafficLog() {
    close();
}

QString TrafficLog::fileNameFor(const QDateTime &time) {
    return time.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".txt");
}

QByteArray TrafficLog::timeStamp(const QDateTime &time) {
    // Exactly midnight shows the date alone, as the date-time form of the log always has.
    if (time.time() == QTime(0, 0)) return time.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
}

bool TrafficLog::open(const QString &basePath) {
    if (logOpen_) return true;
    const QString folder = basePath + QStringLiteral("log");
    if (!QDir().mkpath(folder)) return false;
    file_.setFileName(folder + QLatin1Char('/') + fileNameFor(clock_()));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    logOpen_ = true;
    return true;
}

void TrafficLog::writeLine(const QByteArray &text) {
    if (!file_.isOpen()) return;
    const QDateTime now = clock_();
    QByteArray line = timeStamp(now);
    line += ": ";
    line += text;
    line += "\r\n";
    file_.write(line);
    // A steady stream keeps the event loop busy; its lines must not wait for the timer alone.
    if (dirty_ && dirtySince_.msecsTo(now) >= FlushMs) {
        flush();
    } else if (!dirty_) {
        dirty_ = true;
        dirtySince_ = now;
        flushTimer_.start();
    }
}

void TrafficLog::flush() {
    flushTimer_.stop();
    if (logOpen_ && dirty_) file_.flush();
    dirty_ = false;
}

void TrafficLog::close() {
    flushTimer_.stop();
    if (file_.isOpen()) file_.close();
    // Closed means closed: a later open makes a new file instead of doing nothing.
    logOpen_ = false;
    dirty_ = false;
}

} // namespace korvane
