#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvane::sim {

inline constexpr const char *DefaultLinkPath = "/tmp/korvane-stand";

struct Options {
    QString link = QString::fromLatin1(DefaultLinkPath);
    QByteArray greeting = "Korvane stand simulator";
    int pwrOkMs = -1; // below 0: a plausible random time per switch-on
    int paceMs = 0;   // 0: points go out as fast as the line takes them
    bool verbose = false;
    uint32_t seed = 0;
    bool seeded = false;
    // Fault injection; all off by default.
    bool split = false;
    int join = 0;
    int garble = 0;
    int drop = 0;
    long long faultsUntil = -1;  // garble and drop only among this many first frames; below 0: all
    bool faultsOnPoints = false; // garble and drop count and spoil test points only
    bool outOfRange = false;
    int silentAfter = -1;
    int vanishAfter = -1;
    int sagRail = -1;           // wire channel 0..10 that sags out of limits at high load
    double tripAboveWatts = -1; // every rail reads 0 V at cross-load points above this load
    int residualMv = 0;         // what the +12 V inputs the unit does not have read
    double mainsVolts = 230;    // the AC voltage "!MVC" reports
    int settleMs = 0;           // the wait after a test's start command before its first frame
};

// Parses the command line; prints help or an error and exits the process on --help or bad input.
Options ParseOptions(const QStringList &arguments);

} // namespace korvane::sim
