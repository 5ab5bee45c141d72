/*
 * Turns the argument list into one action with its file names, and answers on the spot those
 * actions that need neither a window nor a replay. Parsing runs in two stages: a loop collects
 * options and remembers the first mistake, then a chain of conditions picks the action by
 * precedence and refuses combinations that do not fit. The answering function maps that action to
 * output and an exit code, or to -1 when the caller has to carry on. A plan check also reads the
 * plan's folder, so its answer depends on the neighbouring files as well as on the file named.
 */
#include "app/cli/CommandLine.h"

#include "plans/PlanCatalog.h"

#include <QFileInfo>
#include <cstdio>

namespace korvane {

namespace {

// Qt's options that take the next argument as their value.
bool takesValue(QString option) {
    // Strips every leading dash, so "-style" is looked up as "style"; a lone "-" becomes empty and
    // matches nothing in the list.
    while (option.startsWith(QLatin1Char('-')))
        option.remove(0, 1);
    // Built once, on the first call. An option missing here would have its value read as an
    // argument of its own and refused as unknown.
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),           QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("dialogs"),         QStringLiteral("fontengine")};
    // With an equals sign the value is already inside the argument: "-platform=offscreen" takes
    // nothing more, while "-platform offscreen" uses up the next argument too.
    return !option.contains(QLatin1Char('=')) && withValue.contains(option);
}

// Returns 0 only when no fault is left after both readings, the file alone and the file within its
// folder. The last print dereferences the plan without a test of its own, so it relies on a
// reading without a plan carrying at least one fault.
int checkPlan(const QString &path) {
    PlanReading reading = readPlan(path);
    if (reading.plan) {
        // Its neighbours in the folder are what a stand would load beside it; read well alone, the
        // file can only be refused there for a code another plan holds.
        const PlanCatalog catalog = loadPlanCatalog(QFileInfo(path).absolutePath());
        // Both sides are made absolute because the catalog was loaded from an absolute folder,
        // while the path may have been typed relative. Faults of other plans in the folder are
        // left out; those taken over are reported under the path as the user typed it.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        for (const PlanFault &fault : catalog.faults)
            if (QFileInfo(fault.path).absoluteFilePath() == absolute)
                reading.faults.append({path, fault.line, fault.reason});
    }
    for (const PlanFault &fault : reading.faults)
        std::fprintf(stderr, "%s\n", qPrintable(planFaultText(fault)));
    // A plan that could be read still fails here if it has any fault, for instance a code already
    // held by a neighbour.
    if (!reading.faults.isEmpty()) return 1;
    std::printf("%s revision %s, fingerprint %s\n", qPrintable(reading.plan->name),
                qPrintable(reading.plan->revision), qPrintable(reading.plan->shortFingerprint()));
    return 0;
}

} // namespace

// The action stays Window unless something below changes it, so an empty command line opens the
// window. The result has one action, but its file names may be filled in even when the action is
// Version, Help or Error.
CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine line;
    // Captures the result by reference and uses the action itself as the "already failed" flag.
    // Parsing goes on after a mistake, because a later --help or --version still has to be seen.
    const auto fail = [&line](const QString &error) {
        if (line.action == CommandLine::Error) return; // the first mistake is the one to mend
        line.action = CommandLine::Error;
        line.error = error;
    };
    bool version = false, help = false, initDatabase = false;
    // Starts at 1 because argument 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Picks the field that belongs to the option, so that the options with a value share one
        // branch; null means the argument is none of them and the next branches look at it. An
        // option given twice keeps its last value.
        if (QString *file = a == QLatin1String("--replay")       ? &line.replay
                            : a == QLatin1String("--save-data")  ? &line.saveData
                            : a == QLatin1String("--report")     ? &line.report
                            : a == QLatin1String("--csv")        ? &line.csv
                            : a == QLatin1String("--settings")   ? &line.settings
                            : a == QLatin1String("--unit")       ? &line.unit
                            : a == QLatin1String("--check-plan") ? &line.plan
                                                                 : nullptr) {
            // An empty value counts as missing, since an empty field means "not given" in the
            // checks below. Any other text is accepted, even one that begins with dashes: in
            // "--replay --csv" the log's name is "--csv".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                fail(a == QLatin1String("--unit") ? QStringLiteral("--unit needs a serial number")
                                                  : QStringLiteral("%1 needs a file name").arg(a));
                // The index stays on the option. If an empty string follows it, the next pass
                // calls that unknown, but the error recorded here is the one kept.
                continue;
            }
            *file = arguments[++i];
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            version = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            help = true;
        } else if (a == QLatin1String("--init-database")) {
            initDatabase = true;
        } else if (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--"))) {
            // Left to QApplication, which says nothing about options it does not know: main()
            // reports what it leaves.
            if (takesValue(a)) ++i;
        } else {
            // The program takes no file arguments, and its own options are spelt with two dashes.
            fail(QStringLiteral("unknown argument \"%1\"").arg(a));
        }
    }
    // Asked for the version or help, the program answers that whatever else is there.
    if (version) {
        // Replaces an Error action too, so "--bogus --version" prints the version and exits with
        // 0.
        line.action = CommandLine::Version;
    } else if (help) {
        line.action = CommandLine::Help;
    } else if (line.action == CommandLine::Error) {
        // The combination checks below are skipped after a mistake, as they would judge an
        // incomplete set of options.
        return line;
    } else if (initDatabase || !line.plan.isEmpty()) {
        // These two commands do not work with the replay options or with each other. "--check-plan
        // a --csv b" fails with "--check-plan goes alone"; with both commands present the message
        // names --init-database.
        const bool others = !line.replay.isEmpty() || !line.saveData.isEmpty() || !line.report.isEmpty() ||
                            !line.csv.isEmpty() || !line.settings.isEmpty() || !line.unit.isEmpty();
        if (others || (initDatabase && !line.plan.isEmpty()))
            fail(QStringLiteral("%1 goes alone").arg(initDatabase ? "--init-database" : "--check-plan"));
        else if (!initDatabase)
            line.action = CommandLine::CheckPlan;
        else
            line.action = CommandLine::InitDatabase;
    } else if (!line.replay.isEmpty()) {
        // Report, CSV, data file, settings and unit are all optional here; a bare --replay is
        // valid and just feeds the log through.
        line.action = CommandLine::Replay;
    } else {
        // Without a replay these options would have no effect, so they are refused rather than
        // ignored. With several given, the order of this list decides which is named: "--unit 7
        // --csv x" complains about --csv.
        for (const auto &[given, name] : {std::pair{&line.saveData, "--save-data"},
                                          {&line.report, "--report"},
                                          {&line.csv, "--csv"},
                                          {&line.settings, "--settings"},
                                          {&line.unit, "--unit"}})
            if (!given->isEmpty()) fail(QStringLiteral("%1 needs --replay").arg(QLatin1String(name)));
    }
    return line;
}

QString versionText() {
    // The version macro has to expand to a string literal, because it is joined to the text before
    // it at compile time.
    return QStringLiteral("korvane (Korvane ATE Control) " KORVANE_VERSION_TEXT);
}

QString helpText() {
    // The text ends with its own line break, so the caller prints it without adding one. The exit
    // codes described here have to stay in step with ReplayExit and with the values the commands
    // return.
    return QStringLiteral("Usage: korvane [options]\n"
                          "Operator program of the ATX power-supply test stand.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "  --replay LOG [--save-data FILE]\n"
                          "                 feed a traffic log of this program through the reply\n"
                          "                 handling without a window or a port, then write the data\n"
                          "                 file FILE (exactly that name) from what it received.\n"
                          "                 Starts from the default settings. Exit code 0: replayed\n"
                          "                 (and saved); 1: the log cannot be read (the message names\n"
                          "                 the line) or holds no received text; 2: wrong arguments,\n"
                          "                 FILE naming LOG among them; 3: FILE cannot be written.\n"
                          "                 LOG may be a pipe (/dev/stdin).\n"
                          "                 Frames the reply handling refuses are reported on\n"
                          "                 standard error and do not change the exit code.\n"
                          "  --replay LOG --report OUT.pdf --csv OUT.csv [--settings INI]\n"
                          "                 judge the unit the log's runs measured and write its PDF\n"
                          "                 report and CSV files (either or both); prints the verdict\n"
                          "                 and one line per failing check, or per check that did not\n"
                          "                 run when the unit is INCOMPLETE. Limits come from INI (else\n"
                          "                 the defaults), and so do the parameters of a run whose\n"
                          "                 \"Sent:\" start frame the log does not hold. Exit code 3: a\n"
                          "                 file cannot be written.\n"
                          "  --replay LOG --report DIR/ --csv DIR/ [--unit SERIAL] [--settings INI]\n"
                          "                 judge every unit the log says began (a shift's log), or\n"
                          "                 only those of SERIAL: one verdict line per unit and one\n"
                          "                 set of files per unit in DIR, named by serial number and\n"
                          "                 the time it was tested. Exit code 1: no unit SERIAL.\n"
                          "  --check-plan FILE\n"
                          "                 read the test plan FILE as the program would and say\n"
                          "                 whether it takes it: exit code 0 with the plan's name,\n"
                          "                 revision and fingerprint on standard output; 1 with every\n"
                          "                 reason (file, line) on standard error, a code that another\n"
                          "                 plan of its folder holds among them.\n"
                          "  --init-database\n"
                          "                 create or upgrade the results database that settings.ini\n"
                          "                 names, with its connection, and grant the roles\n"
                          "                 korvane_stand and korvane_reader their rights; run once\n"
                          "                 by the database's owner. Exit code 0: done; 1: not (the\n"
                          "                 message says why).\n"
                          "\n"
                          "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
                          "settings.ini is read from the program's folder when it holds one or can be\n"
                          "written; otherwise from ~/.config/korvane/ (traffic logs in\n"
                          "~/.local/state/korvane/log/).\n");
}

// The switch names every action and has no default, which lets a compiler warn when a new action
// is not handled here. Results go to standard output and mistakes to standard error, so a script
// can keep them apart.
int answerWithoutWindow(const CommandLine &line) {
    switch (line.action) {
    case CommandLine::Version:
        std::printf("%s\n", qPrintable(versionText()));
        return 0;
    case CommandLine::Help:
        std::printf("%s", qPrintable(helpText()));
        return 0;
    case CommandLine::CheckPlan:
        return checkPlan(line.plan);
    case CommandLine::Error:
        std::fprintf(stderr, "korvane: %s\nTry \"korvane --help\".\n", qPrintable(line.error));
        // The same number as ReplayUsage, so wrong arguments give one code whether they are found
        // here or during a replay.
        return 2;
    case CommandLine::Window:
    case CommandLine::Replay:
    case CommandLine::InitDatabase:
        break;
    }
    // No exit code used above is negative, so the caller can tell "go on" from a finished answer.
    return -1;
}

} // namespace korvane
