#pragma once
#include <QByteArray>

namespace korvane {

struct LinkState {
    bool PortOpen = false;
    bool StandConnected = false;
    QByteArray RxPending;        // received text that has not yet formed a complete frame
    bool FailureBoxOpen = false; // a frame's failure is being shown; later ones only go to the log
    int FailuresNotShown = 0;    // failures logged while a box was open, counted in the status bar
    bool Replaying = false;      // a traffic log feeds the receive path: nothing is sent or read
    qint64 ReplayTimeMs = 0;     // while replaying: the log's time of the line being handled
};

} // namespace korvane
