#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>
#include <initializer_list>
#include <optional>

namespace korvane::sim {

// One received command: "!" + tag, then the fields that were closed by ";".
struct Command {
    QByteArray text;
    QByteArray tag;
    QList<QByteArray> fields;

    // Field k (1-based) as a whole number; empty when missing or not a number.
    std::optional<int> integer(int k) const;
};

Command ParseCommand(QByteArrayView frame);

// "!" + tag + ";" + each field + ";" ... "#"; tag includes the "!".
QByteArray MakeFrame(QByteArrayView tag, std::initializer_list<QByteArray> fields = {});
QByteArray MakeFrame(QByteArrayView tag, const QList<QByteArray> &fields);
// A real with "." and the given decimals, whatever the locale.
QByteArray Real(double value, int decimals);
QByteArray Whole(long long value);

// Cuts the byte stream into frames "!...#", whatever the read boundaries. Bytes before a "!"
// are dropped. When noise joins garbage to a frame ("!xx!GV;#"), the shortest tail that starts
// with "!" and carries a known tag is taken, so one bad byte costs at most one frame.
class FrameReader {
public:
    static constexpr qsizetype PendingLimit = 64 * 1024;

    explicit FrameReader(std::function<bool(QByteArrayView tag)> isKnownTag)
        : isKnown_(std::move(isKnownTag)) {}

    QList<QByteArray> feed(QByteArrayView chunk);

private:
    QByteArray pickFrame(QByteArrayView candidate) const;

    std::function<bool(QByteArrayView)> isKnown_;
    QByteArray pending_;
};

} // namespace korvane::sim
