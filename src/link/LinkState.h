#pragma once
#include <QByteArray>

namespace korvane {

struct LinkState {
    bool PortOpen = false;
    bool StandConnected = false;
    QByteArray RxPending; // received text that has not yet formed a complete frame
};

} // namespace korvane
