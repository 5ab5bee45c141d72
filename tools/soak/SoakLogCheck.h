#pragma once
#include <QByteArray>
#include <QString>

namespace korvane::soak {

// What a traffic log file holds, and whether its frames are exactly the received bytes cut into
// frames: every "Received: " chunk, joined and cut again, must give the frames of the closing
// lines ("Executed: ", "Unknown command: ", "Point out of range, not stored: ") in the same order.
struct LogFigures {
    long long receivedLines = 0;
    long long executedLines = 0;
    long long unknownLines = 0;
    long long outOfRangeLines = 0;
    long long otherLines = 0;
    long long framesAssembled = 0;
    long long receivedBytes = 0;
    long long firstMismatch = -1; // index of the first frame that differs, -1 when all agree
    bool complete() const {
        return otherLines == 0 && firstMismatch < 0 &&
               framesAssembled == executedLines + unknownLines + outOfRangeLines;
    }
};

LogFigures checkLog(const QByteArray &log);

} // namespace korvane::soak
