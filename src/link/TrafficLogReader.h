#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

class QIODevice;

namespace korvane {

// What the traffic log writes after a line's time stamp.
enum class LogEntry { Received, Executed, UnknownCommand, NotExecuted, Sent, UnitBegins, UnitRecorded };

struct LogLine {
    QDateTime time;
    LogEntry entry;
    QByteArrayView text; // after the entry's "Received: " etc.
};

// One line as the traffic log writes it: "2010-12-14 13:05:22: Received: !REP;...#", or the date
// alone at midnight. Empty when the line is not one; `why` then says what is wrong with it.
std::optional<LogLine> parseLogLine(QByteArrayView line, QString *why = nullptr);

// Whether a line starts like a log line ("dddd-dd-dd"). A received chunk that held a line break
// continues on lines that do not.
bool startsLikeLogLine(QByteArrayView line);

struct ReceivedChunk {
    QByteArray bytes; // as the port delivered it, line breaks inside it included
    QDateTime time;
    qint64 line = 0; // where it starts, counted from 1
    // Sent: a frame the program wrote to the stand; UnitBegins, UnitRecorded: the entry's text
    // after its name, checked by the reader.
    LogEntry entry = LogEntry::Received;
};

// Reads a traffic log line by line, handing out its "Received:" chunks, "Sent:" frames and unit
// entries in order; the other entries are checked and passed over. Memory stays at one line whatever the
// file's size.
class TrafficLogReader {
public:
    // Longer lines are refused: a log line holds one chunk of the port, far below this.
    static constexpr qsizetype MaxLine = 1024 * 1024;

    explicit TrafficLogReader(QIODevice &device) : device_(device) {}

    // The next chunk; empty at the end of the log and after an error.
    std::optional<ReceivedChunk> next();
    bool failed() const { return !error_.isEmpty(); }
    // "line 12: no time stamp", or that the file is not a traffic log at all.
    const QString &error() const { return error_; }
    qint64 errorLine() const { return errorLine_; }
    qint64 linesRead() const { return lineNumber_; }

private:
    // A physical line with its own line end ("\r\n", "\n" or none at the end of the file).
    bool readPhysicalLine(QByteArray &line, QByteArray &end);
    // Up to one line; empty, and ended_ set, at the end of the stream or on a read error.
    QByteArray readPiece();
    // At the end of the stream: false, with the error, when a read failed rather than ended.
    bool endedWell(qint64 line);
    void fail(qint64 line, const QString &text);

    QIODevice &device_;
    qint64 lineNumber_ = 0;
    QByteArray lookahead_, lookaheadEnd_;
    bool haveLookahead_ = false;
    bool ended_ = false;
    QString error_;
    qint64 errorLine_ = 0;
};

} // namespace korvane
