/*
 * Replays a traffic log and counts what it holds. Each "Received: " chunk goes back through
 * FrameAssembler, and the frames that come out are compared by position with the texts of the
 * closing lines. The two lists are filled independently in one pass and compared after it, so the
 * place of a closing line among the chunks does not matter.
 */
#include "SoakLogCheck.h"

#include "link/FrameAssembler.h"

#include <QList>
#include <algorithm>

namespace korvane::soak {

namespace {

// The text of a log line after its time stamp; the stamp itself holds ":" but never ": ".
QByteArrayView lineText(QByteArrayView line) {
    const qsizetype at = line.indexOf(": ");
    // A line without ": " gives an empty view, which matches no prefix and so lands in otherLines.
    return at < 0 ? QByteArrayView() : line.sliced(at + 2);
}

bool takePrefix(QByteArrayView &text, QByteArrayView prefix) {
    if (!text.startsWith(prefix)) return false;
    text = text.sliced(prefix.size());
    return true;
}

} // namespace

LogFigures checkLog(const QByteArray &log) {
    LogFigures f;
    QByteArray pending;
    QList<QByteArray> assembled;
    QList<QByteArray> closed;
    for (QByteArrayView line : log.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        QByteArrayView text = lineText(line);
        if (takePrefix(text, "Received: ")) {
            ++f.receivedLines;
            f.receivedBytes += text.size();
            // The assembler is built anew for each line, so pending is what carries an unfinished
            // frame over to the next chunk.
            FrameAssembler(pending).feed(text,
                                         [&](QByteArrayView frame) { assembled << frame.toByteArray(); });
        } else if (takePrefix(text, "Executed: ")) {
            ++f.executedLines;
            closed << text.toByteArray();
        } else if (takePrefix(text, "Unknown command: ")) {
            ++f.unknownLines;
            closed << text.toByteArray();
        } else if (takePrefix(text, "Point out of range, not stored: ")) {
            ++f.outOfRangeLines;
            closed << text.toByteArray();
        } else {
            ++f.otherLines;
        }
    }
    f.framesAssembled = assembled.size();
    const qsizetype common = std::min(assembled.size(), closed.size());
    for (qsizetype i = 0; i < common && f.firstMismatch < 0; ++i)
        if (assembled[i] != closed[i]) f.firstMismatch = i;
    // All shared positions agree but one list is longer: with 5 frames assembled and 4 closed, the
    // first mismatch is index 4.
    if (f.firstMismatch < 0 && assembled.size() != closed.size()) f.firstMismatch = common;
    return f;
}

} // namespace korvane::soak
