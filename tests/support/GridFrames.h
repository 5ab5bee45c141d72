#pragma once
#include "core/Channels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace korvane::test {

// A point frame of a test that measures every channel: "<tag>;<n>;" then the fields of each
// channel in turn ("12.0;1.0" for a cross-load point's volts and amps, one value for noise).
QByteArray gridFrame(QByteArrayView tag, int n, const std::function<QByteArray(int channel)> &fields,
                     int channels = ChannelCount);

} // namespace korvane::test
