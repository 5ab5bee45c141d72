#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <utility>

namespace korvane {

// Cuts received text into frames "!...#". Text before the first "!" of the joined text is
// dropped, text between frames becomes the start of the next one, an unfinished frame waits
// in `pending` for the next chunk. Safe to re-enter from inside onFrame: the pending text is
// taken out before any frame is handed over.
class FrameAssembler {
public:
    static constexpr qsizetype PendingLimit = 64 * 1024;

    explicit FrameAssembler(QByteArray &pending) : pending_(pending) {}

    template <typename OnFrame> void feed(QByteArrayView chunk, OnFrame &&onFrame);

private:
    void keepPending(QByteArrayView rest);
    QByteArray &pending_;
};

template <typename OnFrame> void FrameAssembler::feed(QByteArrayView chunk, OnFrame &&onFrame) {
    QByteArray joined;
    QByteArrayView text = chunk;
    if (!pending_.isEmpty()) {
        joined = std::exchange(pending_, QByteArray());
        joined.append(chunk);
        text = joined;
    }
    const qsizetype firstBang = text.indexOf('!');
    if (firstBang > 0) text = text.sliced(firstBang);
    while (!text.isEmpty()) {
        const qsizetype hash = text.size() > 1 ? text.indexOf('#', 1) : -1;
        if (hash < 0 || text.indexOf('!') < 0) {
            keepPending(text);
            return;
        }
        const QByteArrayView frame = text.first(hash + 1);
        text = text.sliced(hash + 1);
        onFrame(frame);
    }
}

} // namespace korvane
