/*
 * Builds a frame by asking the callback for channels 1 to `channels` in order; zero channels give
 * "<tag>;<n>;#".
 */
#include "support/GridFrames.h"

namespace korvane::test {

QByteArray gridFrame(QByteArrayView tag, int n, const std::function<QByteArray(int channel)> &fields,
                     int channels) {
    QByteArray frame = tag.toByteArray() + ';' + QByteArray::number(n);
    for (int c = 1; c <= channels; ++c)
        frame += ';' + fields(c);
    return frame + ";#";
}

} // namespace korvane::test
