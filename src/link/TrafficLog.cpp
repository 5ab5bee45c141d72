#include "link/TrafficLog.h"

#include <QDir>

namespace korvane {

TrafficLog::TrafficLog(Clock clock) : clock_(std::move(clock)) {
    flushTimer_.setInterval(1000);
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
    flushTimer_.start();
    return true;
}

void TrafficLog::writeLine(const QByteArray &text) {
    if (!file_.isOpen()) return;
    QByteArray line = timeStamp(clock_());
    line += ": ";
    line += text;
    line += "\r\n";
    file_.write(line);
    dirty_ = true;
}

void TrafficLog::flush() {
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
