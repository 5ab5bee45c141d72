/*
 * Turns the stand's byte stream into commands and builds the frames that go back.
 * FrameReader::feed collects chunks and cuts out "!...#" pieces, and pickFrame uses ParseCommand
 * to find a known tag inside a noisy piece. MakeFrame, Real and Whole work the other way, from
 * values to text. What a chunk leaves unfinished waits in pending_ for the next call.
 */
#include "Frames.h"

#include <algorithm>

namespace korvane::sim {

// With the fields "3" and "x", integer(1) is 3, while integer(2) and integer(3) are empty.
std::optional<int> Command::integer(int k) const {
    if (k < 1 || k > fields.size()) return std::nullopt;
    bool ok = false;
    const int value = fields[k - 1].toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "!VC;3;1.5;#" gives the tag "!VC" and the fields "3" and "1.5"; the "#" has no ";" after it and
// is left out. Text that does not begin with "!" keeps an empty tag.
Command ParseCommand(QByteArrayView frame) {
    Command command;
    command.text = frame.toByteArray();
    if (frame.isEmpty() || frame.front() != '!') return command;
    const qsizetype first = frame.indexOf(';');
    if (first < 0) {
        command.tag = frame.first(frame.size() - 1).toByteArray();
        return command;
    }
    command.tag = frame.first(first).toByteArray();
    // A field counts only when its closing ";" is there.
    for (qsizetype at = first;;) {
        const qsizetype next = frame.indexOf(';', at + 1);
        if (next < 0) break;
        command.fields.append(frame.sliced(at + 1, next - at - 1).toByteArray());
        at = next;
    }
    return command;
}

QByteArray MakeFrame(QByteArrayView tag, const QList<QByteArray> &fields) {
    QByteArray frame = tag.toByteArray();
    frame += ';';
    for (const QByteArray &field : fields)
        frame += field + ';';
    frame += '#';
    return frame;
}

QByteArray MakeFrame(QByteArrayView tag, std::initializer_list<QByteArray> fields) {
    return MakeFrame(tag, QList<QByteArray>(fields));
}

QByteArray Real(double value, int decimals) {
    // Never "-0.000" for a reading that jitters around zero.
    const QByteArray text = QByteArray::number(value, 'f', decimals);
    // Looks at the rounded text, not the value: -0.0004 with 3 decimals is "-0.000" and loses its
    // sign, while "-0.001" keeps it.
    const bool zero =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || c == '.' || c == '0'; });
    return zero && text.startsWith('-') ? text.sliced(1) : text;
}

QByteArray Whole(long long value) {
    return QByteArray::number(value);
}

QByteArray FrameReader::pickFrame(QByteArrayView candidate) const {
    if (isKnown_(ParseCommand(candidate).tag)) return candidate.toByteArray();
    // In "!xx!GV;#" the whole piece has the tag "!xx!GV"; the next "!" starts the tail "!GV;#",
    // whose tag can be known. If no tail fits, the piece is returned whole.
    for (qsizetype bang = candidate.indexOf('!', 1); bang > 0; bang = candidate.indexOf('!', bang + 1)) {
        const QByteArrayView tail = candidate.sliced(bang);
        if (isKnown_(ParseCommand(tail).tag)) return tail.toByteArray();
    }
    return candidate.toByteArray();
}

QList<QByteArray> FrameReader::feed(QByteArrayView chunk) {
    pending_.append(chunk);
    QList<QByteArray> frames;
    qsizetype start = pending_.indexOf('!');
    while (start >= 0) {
        const qsizetype end = pending_.indexOf('#', start + 1);
        if (end < 0) break;
        frames.append(pickFrame(QByteArrayView(pending_).sliced(start, end - start + 1)));
        start = pending_.indexOf('!', end + 1);
    }
    // "ab!G" leaves "!G" here, and a following "V;#" completes the frame. Without an open "!"
    // nothing is worth keeping.
    pending_ = start < 0 ? QByteArray() : pending_.sliced(start);
    // A start without an end for this long is noise; keep only its newest frame start.
    if (pending_.size() > PendingLimit) {
        const qsizetype last = pending_.lastIndexOf('!');
        // If the newest "!" is the first byte, the whole buffer is one endless frame and is thrown
        // away.
        pending_ = last > 0 ? pending_.sliced(last) : QByteArray();
    }
    return frames;
}

} // namespace korvane::sim
