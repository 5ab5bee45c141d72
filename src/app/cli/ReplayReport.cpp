/*
 * Judges the units found in a replayed log and writes their PDF and CSV files. The replay's
 * signals drive it: a unit's beginning stores its serial number and time, a recorded verdict is
 * noted beside them, and its end judges the runs then held in the program state. Verdict lines are
 * collected and printed at the finish. Files bound for a folder are written as each unit ends,
 * while files with a fixed name wait until it is known that the log held just one unit.
 */
#include "app/cli/ReplayReport.h"

#include "core/Errors.h"
#include "operations/receive/LogReplay.h"
#include "operations/report/ReportActions.h"
#include "operations/settings/SettingsFile.h"
#include "unit/UnitChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace korvane {

namespace {

bool isFolder(const QString &target) {
    // The trailing slash makes "out/" a folder before it exists, so it can be created later; plain
    // "out" counts as one only if it is already there.
    return target.endsWith(QLatin1Char('/')) || QFileInfo(target).isDir();
}

// A unit counts as tested with any single run or any power-OK report, even if most tests are
// missing.
bool hasAnything(const UnitRuns &runs) {
    if (!runs.pwrOkOnReports().empty() || !runs.pwrOkOffReports().empty()) return true;
    for (const TestKind test : AllTests)
        if (runs.run(test)) return true;
    return false;
}

QString timeText(const QDateTime &time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A failing row always; one that did not run when it is why the unit is INCOMPLETE (switching
// times only where the floor requires them).
bool tells(const CheckRow &row, const UnitReport &report, bool requireSwitching) {
    if (row.result == CheckResult::Fail) return true;
    // Under a FAIL verdict the checks that did not run stay unlisted, as the failing rows explain
    // it. For an incomplete unit they are listed, except the PsuTestName rows when switching times
    // are not required.
    return row.result == CheckResult::NotRun && report.verdict == UnitVerdict::Incomplete &&
           (requireSwitching || row.test != PsuTestName);
}

void listChecks(const UnitReport &report, bool requireSwitching, QStringList &out) {
    for (const CheckRow &row : report.checks)
        if (tells(row, report, requireSwitching))
            out << QStringLiteral("%1 %2 %3: %4").arg(row.resultText(), row.test, row.name, row.measured);
}

// The checks that made the verdict, named on the unit's one line.
QString deciding(const UnitReport &report, bool requireSwitching) {
    // Uses the same filter as the list, so the names in brackets match the detail lines under
    // them. Two such checks give " (A x; B y)" with its leading space; none gives an empty string,
    // so the caller can append it as it is.
    QStringList names;
    for (const CheckRow &row : report.checks)
        if (tells(row, report, requireSwitching)) names << row.test + QLatin1Char(' ') + row.name;
    return names.isEmpty() ? QString()
                           : QStringLiteral(" (") + names.join(QStringLiteral("; ")) + QLatin1Char(')');
}

} // namespace

bool takeReplaySettings(const QString &ini, Program &program) {
    ProgramState &state = program.state;
    // The settings are read where the program keeps them; a copy under that name is read the same way.
    const QString copy = state.basePath + QStringLiteral("settings.ini");
    // QFile::copy does not overwrite, so this works once per program folder, before any
    // settings.ini exists there.
    if (!QFileInfo(ini).isReadable() || !QFile::copy(ini, copy)) {
        std::fprintf(stderr, "korvane: %s: the settings cannot be read\n", qPrintable(ini));
        return false;
    }
    LoadSettings(state);
    LoadAutoTestSettings(program);
    return true;
}

ReplayUnits::ReplayUnits(const CommandLine &line, const ProgramState &state) : line_(line), state_(state) {}

// The handlers capture this object, so it has to stay in place while the replay can still emit. A
// unit's end must arrive before the next one's beginning, which overwrites the serial number and
// time used for judging.
void ReplayUnits::follow(LogReplay &replay) {
    QObject::connect(&replay, &LogReplay::unitEnds, [this] { unitEnds(); });
    QObject::connect(&replay, &LogReplay::unitBegins, [this](const UnitBegins &entry, const QDateTime &time) {
        marked_ = true;
        serial_ = entry.serial;
        begun_ = time;
        // Cleared so that a unit without a recorded verdict does not show that of the unit before
        // it.
        recordedVerdict_.clear();
    });
    QObject::connect(&replay, &LogReplay::unitRecorded, [this](const UnitRecorded &entry, const QDateTime &) {
        // A record for another serial number is ignored.
        if (entry.serial == serial_) recordedVerdict_ = entry.verdict;
    });
}

QString ReplayUnits::filesBase() const {
    QDateTime tested = begun_;
    // The first run's start is preferred over the time the unit was announced. The suffix looks
    // like " 2024-03-05 14-07-09", with dashes in the time because Windows allows no colon in file
    // names; without a valid time it is left off.
    if (const auto started = firstRunStart(state_.unit)) tested = QDateTime::fromMSecsSinceEpoch(*started);
    QString base = reportBaseName(state_);
    if (tested.isValid()) base += tested.toString(QStringLiteral(" yyyy-MM-dd HH-mm-ss"));
    return base;
}

void ReplayUnits::unitEnds() {
    if (!hasAnything(state_.unit)) return; // the stretch before the first unit, a New Unit left empty
    if (!line_.unit.isEmpty() && serial_ != line_.unit) return;
    // Counted after both filters, so empty stretches and units of other serial numbers do not make
    // a log look as if it held several units.
    ++judged_;
    ReportDocument document = currentReportDocument(state_);
    document.rejudged = rejudgedText(line_.replay, line_.settings, QDateTime::currentDateTime());
    const UnitReport &report = document.report;
    const bool requireSwitching = state_.settings.verdicts.RequireSwitching;
    // A log without any unit mark still gets judged, but with a plain "Verdict:" line, as there is
    // no serial number to name.
    if (marked_) {
        const QString serial = serial_.isEmpty() ? QStringLiteral("without serial number") : serial_;
        const QString tested = document.testedAt ? timeText(*document.testedAt) : timeText(begun_);
        QString line = QStringLiteral("Unit %1, tested %2: %3%4")
                           .arg(serial, tested, report.verdictLine(), deciding(report, requireSwitching));
        if (!recordedVerdict_.isEmpty()) line += QStringLiteral("; recorded then as ") + recordedVerdict_;
        printed_ << line;
    } else {
        printed_ << QStringLiteral("Verdict: ") + report.verdictLine();
    }
    listChecks(report, requireSwitching, printed_);

    const bool folders = isFolder(line_.report) || isFolder(line_.csv);
    std::vector<CsvFile> csv;
    const QString base = filesBase();
    if (!line_.csv.isEmpty()) {
        const QString path =
            isFolder(line_.csv) ? QDir(line_.csv).filePath(base + QStringLiteral(".csv")) : line_.csv;
        // Built now, from the runs of the unit that is ending, even if writing is put off until
        // the finish.
        csv = csvFiles(path, report, state_.unit, state_.unit.values());
    }
    if (folders) {
        write(document, csv);
    } else if (judged_ == 1) {
        // A fixed file name has room for one unit. The first is held back; a second drops it, and
        // a third finds it already empty, so nothing is written and the finish reports the count.
        pendingReport_ = std::move(document);
        pendingCsv_ = std::move(csv);
    } else {
        pendingReport_.reset();
        pendingCsv_.clear();
    }
}

void ReplayUnits::write(const ReportDocument &document, const std::vector<CsvFile> &csv) {
    try {
        // The folders are made first, since a target such as "out/" may not exist yet. An empty
        // target is not a folder and is passed over.
        for (const QString &target : {line_.report, line_.csv})
            if (isFolder(target) && !QDir().mkpath(target))
                throw Failure(QStringLiteral("%1: the folder cannot be made").arg(target));
        if (!line_.report.isEmpty())
            writeReportPdf(isFolder(line_.report)
                               ? QDir(line_.report).filePath(filesBase() + QStringLiteral(".pdf"))
                               : line_.report,
                           document);
        if (!csv.empty()) writeFilesWhole(csv);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "korvane: %s\n", qPrintable(failure.text()));
        // The code is kept for the finish and not reset by later units: if one of five units
        // cannot be written, the others are still tried and the exit code is 3.
        exitCode_ = ReplayNotSaved;
    }
}

// To be called once, after the replay is done. The verdicts are printed before the checks below,
// so they appear even when the command then ends with an error code.
int ReplayUnits::finish() {
    for (const QString &line : printed_)
        std::printf("%s\n", qPrintable(line));
    // Only a search for one serial number can fail this way; without --unit, a log with no tested
    // unit is not an error here.
    if (judged_ == 0 && !line_.unit.isEmpty()) {
        std::fprintf(stderr, "korvane: %s: no unit %s in the log\n", qPrintable(line_.replay),
                     qPrintable(line_.unit));
        return ReplayUnreadable;
    }
    if (judged_ > 1 && !isFolder(line_.report) && !isFolder(line_.csv)) {
        std::fprintf(stderr,
                     "korvane: %s: the log holds %d units: --report and --csv take a folder (DIR/), "
                     "or pick one unit with --unit SERIAL\n",
                     qPrintable(line_.replay), judged_);
        return ReplayUsage;
    }
    // Set only when exactly one unit was judged and neither target is a folder; a failure inside
    // this call changes the exit code returned next.
    if (pendingReport_) write(*pendingReport_, pendingCsv_);
    return exitCode_;
}

} // namespace korvane
