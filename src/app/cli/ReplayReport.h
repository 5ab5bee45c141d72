#pragma once
#include "app/cli/CommandLine.h"
#include "program/Program.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"

#include <QDateTime>
#include <optional>

namespace korvane {

class LogReplay;

// --settings INI: the limits, PSU record and test parameters a replayed unit is judged with.
// False, with the reason on standard error, when the file cannot be read.
bool takeReplaySettings(const QString &ini, Program &program);

// --report and --csv during a replay: each unit judged as the Report page judges it when the log
// hands it over (at the next unit's beginning, or the log's end), its verdict and each failing
// check (or, INCOMPLETE, each check that did not run) on standard output, its files written.
// A folder target takes one set of files per unit; a file target takes the log's one unit.
class ReplayUnits {
public:
    ReplayUnits(const CommandLine &line, const ProgramState &state);
    void follow(LogReplay &replay);
    // After a whole replay: the files of a single target written; a ReplayExit code.
    int finish();

private:
    void unitEnds();
    void write(const ReportDocument &document, const std::vector<CsvFile> &csv);
    QString filesBase() const; // DIR/<serial> <time>

    const CommandLine &line_;
    const ProgramState &state_;
    bool marked_ = false; // the log says where units begin
    QString serial_;
    QDateTime begun_;
    QString recordedVerdict_;
    int judged_ = 0;
    QStringList printed_; // after the replay's own line
    int exitCode_ = ReplayDone;
    // A file target's unit waits for the log's end: a second unit would make the name ambiguous.
    std::optional<ReportDocument> pendingReport_;
    std::vector<CsvFile> pendingCsv_;
};

} // namespace korvane
