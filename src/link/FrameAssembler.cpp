#include "link/FrameAssembler.h"

namespace korvane {

void FrameAssembler::keepPending(QByteArrayView rest) {
    // A nested call may have left text of its own meanwhile; ours came first.
    QByteArray kept = rest.toByteArray();
    kept += pending_;
    if (kept.size() > PendingLimit) {
        // A stand that never sends "#" must not grow memory without end: keep the last frame start.
        const qsizetype lastBang = kept.lastIndexOf('!');
        kept = lastBang >= 0 ? kept.sliced(lastBang) : QByteArray();
        if (kept.size() > PendingLimit) kept.clear();
    }
    pending_ = kept;
}

} // namespace korvane
