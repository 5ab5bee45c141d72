/*
 * Turns a logged byte stream back into received chunks, sent frames and unit entries, one per call
 * of next(). Physical lines are put together from pieces, with their line ends kept apart. A line
 * that starts like a log line is parsed, and the lines after it that do not are joined to its
 * text. The line that ends a chunk is held back for the following call. An error is kept and stops
 * further reading, so failed() tells a broken log from a finished one.
 */
#include "link/TrafficLogReader.h"

#include "link/UnitEntries.h"

#include <QFileDevice>
#include <array>

namespace korvane {

namespace {

struct EntryPrefix {
    const char *prefix;
    LogEntry entry;
};
// The texts must match what is written to the log, such as "Unit begins: " in unitBeginsEntry. No
// prefix is the beginning of another, so their order does not matter.
constexpr std::array<EntryPrefix, 7> Entries{{{"Received: ", LogEntry::Received},
                                              {"Executed: ", LogEntry::Executed},
                                              {"Unknown command: ", LogEntry::UnknownCommand},
                                              {"Not executed: ", LogEntry::NotExecuted},
                                              {"Sent: ", LogEntry::Sent},
                                              {"Unit begins: ", LogEntry::UnitBegins},
                                              {"Unit recorded: ", LogEntry::UnitRecorded}}};

// The other kinds are still parsed by next(), so a bad time stamp in one of them ends the reading
// too.
bool handedOut(LogEntry entry) {
    return entry == LogEntry::Received || entry == LogEntry::Sent || entry == LogEntry::UnitBegins ||
           entry == LogEntry::UnitRecorded;
}

bool wellFormed(const LogLine &line) {
    if (line.entry == LogEntry::UnitBegins) return parseUnitBegins(line.text).has_value();
    if (line.entry == LogEntry::UnitRecorded) return parseUnitRecorded(line.text).has_value();
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A line's beginning, quoted in messages; a binary file must not fill the screen.
QString quoted(QByteArrayView text) {
    constexpr qsizetype Shown = 40;
    const QString shown = QString::fromLatin1(text.first(std::min(text.size(), Shown)));
    return QLatin1Char('"') + shown + (text.size() > Shown ? QStringLiteral("...\"") : QStringLiteral("\""));
}

std::optional<LogLine> refuse(QString *why, const QString &text) {
    if (why) *why = text;
    return std::nullopt;
}

} // namespace

// Checks the shape alone: "2010-99-99" passes here and is turned down as a date by parseLogLine.
// The size test comes first because the loop reads ten bytes.
bool startsLikeLogLine(QByteArrayView line) {
    if (line.size() < 10) return false;
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? line[i] != '-' : !isDigit(line[i])) return false;
    }
    return true;
}

// The returned text is a view into `line`, so it is valid only as long as the caller's bytes are.
std::optional<LogLine> parseLogLine(QByteArrayView line, QString *why) {
    if (!startsLikeLogLine(line)) return refuse(why, QStringLiteral("no time stamp at the start"));
    const QDate date = QDate::fromString(QString::fromLatin1(line.first(10)), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return refuse(why, QStringLiteral("bad date ") + quoted(line.first(10)));
    QByteArrayView rest = line.sliced(10);
    // Stays at 00:00:00 when no space follows the date, as in "2010-12-14: Sent: x", the midnight
    // form.
    QTime time(0, 0);
    if (rest.startsWith(' ')) {
        // A space and the eight characters of hh:mm:ss make nine; the slices below rely on them.
        if (rest.size() < 9) return refuse(why, QStringLiteral("bad time ") + quoted(rest.sliced(1)));
        time = QTime::fromString(QString::fromLatin1(rest.sliced(1, 8)), QStringLiteral("hh:mm:ss"));
        if (!time.isValid()) return refuse(why, QStringLiteral("bad time ") + quoted(rest.sliced(1, 8)));
        rest = rest.sliced(9);
    }
    if (!rest.startsWith(": ")) return refuse(why, QStringLiteral("no \": \" after the time stamp"));
    rest = rest.sliced(2);
    for (const EntryPrefix &e : Entries)
        if (rest.startsWith(e.prefix))
            return LogLine{QDateTime(date, time), e.entry, rest.sliced(qstrlen(e.prefix))};
    return refuse(why, QStringLiteral("unknown entry ") + quoted(rest));
}

QByteArray TrafficLogReader::readPiece() {
    // In pieces: Qt sets aside the whole limit for every line it reads.
    constexpr qint64 Piece = 16 * 1024;
    // Not atEnd(): a pipe looks at its end whenever nothing has arrived yet.
    QByteArray piece = device_.readLine(Piece);
    // A blank line still brings its "\n", so an empty piece means the end or a failed read.
    ended_ = piece.isEmpty();
    return piece;
}

// An empty piece looks the same in both cases, so the file's error state decides. A device that is
// not a QFileDevice is not asked, and its end counts as a regular one.
bool TrafficLogReader::endedWell(qint64 line) {
    const auto *file = qobject_cast<const QFileDevice *>(&device_);
    if (file && file->error() != QFileDevice::NoError)
        fail(line, QStringLiteral("cannot be read: ") + device_.errorString());
    return !failed();
}

bool TrafficLogReader::readPhysicalLine(QByteArray &line, QByteArray &end) {
    if (failed() || ended_) return false;
    line = readPiece();
    if (ended_) {
        endedWell(lineNumber_ + 1);
        return false;
    }
    ++lineNumber_;
    // A piece without "\n" is only part of a line: 40000 bytes take three pieces. Passing MaxLine
    // stops the joining, which bounds the memory used when no line break comes.
    while (!line.endsWith('\n') && !ended_ && line.size() <= MaxLine)
        line += readPiece();
    // The last line may lack a line break, but a line cut short by a read error is not handed on.
    if (ended_ && !endedWell(lineNumber_)) return false;
    // CR LF is tried first, since such an end also matches "\n" and would leave the CR in the
    // text.
    const qsizetype endSize = line.endsWith("\r\n") ? 2 : line.endsWith('\n') ? 1 : 0;
    end = line.right(endSize);
    line.chop(endSize);
    if (line.size() > MaxLine) {
        fail(lineNumber_, QStringLiteral("longer than %1 bytes").arg(MaxLine));
        return false;
    }
    return true;
}

void TrafficLogReader::fail(qint64 line, const QString &text) {
    errorLine_ = line;
    error_ = line == 1 ? QStringLiteral("not a traffic log (line 1: %1)").arg(text)
                       : QStringLiteral("line %1: %2").arg(line).arg(text);
}

std::optional<ReceivedChunk> TrafficLogReader::next() {
    QByteArray line, end;
    for (;;) {
        // A held-back line was the last one read, so lineNumber_ is already its number; a fresh
        // line gets its number after the read.
        qint64 number = lineNumber_;
        if (haveLookahead_) {
            line = std::exchange(lookahead_, {});
            end = std::exchange(lookaheadEnd_, {});
            haveLookahead_ = false;
        } else if (readPhysicalLine(line, end)) {
            number = lineNumber_;
        } else {
            return std::nullopt;
        }
        // Lines that continue a frame of an entry passed over need no look.
        if (number > 1 && !startsLikeLogLine(line)) continue;
        QString why;
        const std::optional<LogLine> parsed = parseLogLine(line, &why);
        if (!parsed) {
            fail(number, why);
            return std::nullopt;
        }
        if (!handedOut(parsed->entry)) continue;
        if (!wellFormed(*parsed)) {
            fail(number, QStringLiteral("bad unit entry ") + quoted(parsed->text));
            return std::nullopt;
        }

        // The bytes are copied because the parsed text points into `line`, which is gone after
        // this call.
        ReceivedChunk chunk{parsed->text.toByteArray(), parsed->time, number, parsed->entry};
        // The line break the port delivered is the one this line ends with; the last line's
        // own break is the log's.
        QByteArray more, moreEnd;
        while (readPhysicalLine(more, moreEnd)) {
            if (startsLikeLogLine(more)) {
                lookahead_ = std::move(more);
                lookaheadEnd_ = std::move(moreEnd);
                haveLookahead_ = true;
                break;
            }
            // A chunk "ab\r\ncd" was logged as two lines: "ab" is already in bytes, then its
            // "\r\n" and "cd" follow. The break after "cd" waits in `end` and is dropped if no
            // further line continues the chunk.
            chunk.bytes += end;
            chunk.bytes += more;
            end = moreEnd;
            // Each line has passed the limit alone; this holds the joined text to it as well.
            if (chunk.bytes.size() > MaxLine) {
                fail(number, QStringLiteral("received text longer than %1 bytes").arg(MaxLine));
                return std::nullopt;
            }
        }
        // A bad line after the chunk is reported by the next call: the chunk itself is whole.
        return chunk;
    }
}

} // namespace korvane
