/*
 * Turns the command line into an Options value or ends the process. The parser first learns the
 * table of options and checks the arguments against it; then each option that was given overwrites
 * its field, and the others keep the defaults from Options.h. Numbers pass through Count(), which
 * enforces a minimum per option, and values refused here leave through Fail().
 */
#include "Options.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace korvane::sim {
namespace {

// Ends the process with status 2, so the code after a call can rely on the check having passed.
[[noreturn]] void Fail(const QString &message) {
    std::fprintf(stderr, "korvane-stand-sim: %s\n", qPrintable(message));
    std::exit(2);
}

// toInt() refuses empty text, "1.5", "10ms" and numbers beyond the range of int, so these end in
// the same message as a value below the minimum.
int Count(const QCommandLineParser &parser, const QString &name, int minimum) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum)
        Fail(QStringLiteral("--%1 needs a whole number of at least %2").arg(name).arg(minimum));
    return value;
}

} // namespace

Options ParseOptions(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays the controller of the Korvane test stand on a pseudo-terminal.\n"
                       "Prints the path to connect to, runs until SIGINT/SIGTERM."));
    parser.addHelpOption();
    // An entry with a third string takes a value; one without it is a plain flag. The names are
    // repeated as text in the code below, so a new or renamed option has to be changed in both
    // places.
    const QList<QCommandLineOption> all = {
        {"link", QStringLiteral("Symlink to the pty slave (default %1).").arg(DefaultLinkPath), "path"},
        {"greeting", "Text of the \"!REP\" answer.", "text"},
        {"pwr-ok-ms", "Fixed PWR_OK time of \"!TN\" (default: random 180-320 ms).", "ms"},
        {"pace", "Wait this long between test points (default 0: line speed).", "ms"},
        {"seed", "Seed of the random numbers (default: random).", "n"},
        {"verbose", "Trace every frame in and out on stderr."},
        {"split", "Split every outgoing frame across two writes at a random point."},
        {"join", "Write n frames per write.", "n"},
        {"garble", "Garble one outgoing frame in n.", "n"},
        {"drop", "Drop one outgoing frame in n.", "n"},
        {"faults-until", "Garble and drop only among the first n outgoing frames.", "n"},
        {"faults-on-points", "Garble and drop count, and spoil, test points only."},
        {"out-of-range", "Send some test points with numbers outside 0..11999 / 0..199."},
        {"silent-after", "Stop answering after n frames were received.", "n"},
        {"vanish-after", "Close the pty, remove the link and exit after n test points.", "n"},
        {"sag-rail", "Let this rail (+3.3V, +5V, +12V1 ... +12V8) sag out of limits at high load.", "rail"},
        {"trip-above", "Trip: every rail reads 0 V at cross-load points above this total load.", "W"},
        {"residual-mv", "The +12 V inputs the unit does not have read this many mV (default 0).", "N"},
        {"mains", "The AC voltage the stand reports (default 230).", "V"},
        {"settle-ms", "Wait this long after a test's start command before its first frame.", "N"},
    };
    parser.addOptions(all);
    // Returns only when the arguments parse: help, an unknown option or a missing value makes Qt
    // print its text and exit the process itself.
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        Fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    Options options;
    if (parser.isSet("link")) options.link = parser.value("link");
    if (parser.isSet("greeting")) options.greeting = parser.value("greeting").toLatin1();
    // The greeting is sent as a field of "!REP", where ";" closes a field and "#" the frame, so
    // either one inside it would cut the answer short.
    if (options.greeting.contains(';') || options.greeting.contains('#'))
        Fail(QStringLiteral("the greeting cannot hold ';' or '#'"));
    if (parser.isSet("pwr-ok-ms")) options.pwrOkMs = Count(parser, "pwr-ok-ms", 0);
    if (parser.isSet("pace")) options.paceMs = Count(parser, "pace", 0);
    // seeded is kept apart from the number because 0 is a valid seed. Count() works in int, so the
    // largest seed is 2147483647.
    if (parser.isSet("seed")) {
        options.seed = static_cast<uint32_t>(Count(parser, "seed", 0));
        options.seeded = true;
    }
    options.verbose = parser.isSet("verbose");
    options.split = parser.isSet("split");
    // The minimum is 1 here and for garble and drop because 0 in these fields means off.
    if (parser.isSet("join")) options.join = Count(parser, "join", 1);
    if (parser.isSet("garble")) options.garble = Count(parser, "garble", 1);
    if (parser.isSet("drop")) options.drop = Count(parser, "drop", 1);
    if (parser.isSet("faults-until")) options.faultsUntil = Count(parser, "faults-until", 0);
    options.faultsOnPoints = parser.isSet("faults-on-points");
    options.outOfRange = parser.isSet("out-of-range");
    // 0 is allowed because off is -1 here: silence then starts with the first frame received, and
    // vanish-after 0 takes effect as soon as a test has started.
    if (parser.isSet("silent-after")) options.silentAfter = Count(parser, "silent-after", 0);
    if (parser.isSet("vanish-after")) options.vanishAfter = Count(parser, "vanish-after", 0);
    if (parser.isSet("sag-rail")) {
        // The order is that of the wire channels, so the index is the channel: "+12V2" gives 4. An
        // unknown name gives -1, and 2 is the standby rail, which is in the list only to keep the
        // later indexes right.
        static const QStringList rails = {"+3.3V", "+5V",   "+5Vstb", "+12V1", "+12V2", "+12V3",
                                          "+12V4", "+12V5", "+12V6",  "+12V7", "+12V8"};
        options.sagRail = int(rails.indexOf(parser.value("sag-rail")));
        if (options.sagRail < 0 || options.sagRail == 2)
            Fail(QStringLiteral("--sag-rail names one of +3.3V, +5V, +12V1 ... +12V8"));
    }
    // 0 is a real limit, unlike the default of -1, which means never trip.
    if (parser.isSet("trip-above")) options.tripAboveWatts = Count(parser, "trip-above", 0);
    if (parser.isSet("residual-mv")) options.residualMv = Count(parser, "residual-mv", 0);
    if (parser.isSet("mains")) options.mainsVolts = Count(parser, "mains", 0);
    if (parser.isSet("settle-ms")) options.settleMs = Count(parser, "settle-ms", 0);
    return options;
}

} // namespace korvane::sim
