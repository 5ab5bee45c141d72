#include "operations/receive/LogReplay.h"

#include "core/ControlNames.h"
#include "operations/link/StandLink.h"
#include "operations/receive/ReceiveText.h"
#include "operations/unit/UnitUnderTest.h"

namespace korvane {

void refuseReplay(const Program &program) {
    if (program.state.link.PortOpen)
        throw Failure(QStringLiteral("A traffic log is not replayed while the port is open: "
                                     "the stand's replies would mix with the log's. Disconnect first."));
    for (const TestKind test : AllTests)
        if (program.state.tests.phase(test) != RunningTests::Phase::Idle)
            throw Failure(QStringLiteral("A traffic log is not replayed while a test runs: "
                                         "the log's points would mix with the run's."));
}

LogReplay::LogReplay(Program &program, QObject *parent) : QObject(parent), program_(program) {
    // Single shot, because batch() arms each next pass itself with the delay that pass needs.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LogReplay::batch);
}

LogReplay::~LogReplay() {
    if (running()) {
        // Gone with the window: sending and connecting must not stay refused.
        blockSignals(true);
        finish(Outcome::Cancelled);
    }
}

bool LogReplay::start(const QString &path, ReplayPace pace) {
    if (running()) return false;
    refuseReplay(program_);
    error_.clear();
    chunks_ = 0;
    unitEntries_ = 0;
    warnedSwitching_ = warnedRuns_ = false;
    warnings_.clear();
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot be opened: ") + file_.errorString();
        outcome_ = Outcome::Failed;
        return false;
    }
    reader_.emplace(file_);
    next_.reset();
    pace_ = pace;
    firstTime_ = QDateTime();
    LinkState &link = program_.state.link;
    savedLink_ = link;
    savedStandText_ = program_.state.standText;
    // Only the log's own greeting names its stand.
    program_.state.standText.clear();
    // The log's first chunk starts its own frames.
    link.RxPending.clear();
    program_.state.replayedLog = path;
    link.Replaying = true;
    outcome_ = Outcome::Running;
    cancelRequested_ = false;
    timer_.start(0);
    return true;
}

void LogReplay::setPace(ReplayPace pace) {
    if (pace == pace_) return;
    pace_ = pace;
    // The recorded pace counts from the chunk now waiting, not from the start.
    firstTime_ = QDateTime();
    // Replaces a wait set under the old pace. Inside a batch no timer is needed: the loop's next
    // due() already reads the new pace.
    if (running() && !inBatch_) timer_.start(0);
}

void LogReplay::cancel() {
    if (!running()) return;
    // A cancel clicked while a chunk is handled waits for the chunk's last frame.
    if (inBatch_)
        cancelRequested_ = true;
    else
        finish(Outcome::Cancelled);
}

int LogReplay::percent() const {
    if (!running()) return outcome_ == Outcome::Done ? 100 : 0;
    const qint64 size = file_.size();
    return size > 0 ? int(file_.pos() * 100 / size) : 100;
}

// At the recorded pace the first chunk asked about sets the origin. A chunk stamped 1500 ms after
// it, with 400 ms on the clock, gives waitMs 1100 and false; a late chunk gives zero or less and
// is handled at once.
bool LogReplay::due(const ReceivedChunk &chunk, qint64 &waitMs) {
    if (pace_ == ReplayPace::Fastest) return true;
    if (!firstTime_.isValid()) {
        firstTime_ = chunk.time;
        clock_.start();
    }
    waitMs = firstTime_.msecsTo(chunk.time) - clock_.elapsed();
    return waitMs <= 0;
}

void LogReplay::batch() {
    inBatch_ = true;
    QElapsedTimer spent;
    spent.start();
    for (;;) {
        if (cancelRequested_) {
            inBatch_ = false;
            finish(Outcome::Cancelled);
            return;
        }
        if (!next_) next_ = reader_->next();
        if (!next_) {
            inBatch_ = false;
            finish(reader_->failed() ? Outcome::Failed : Outcome::Done);
            return;
        }
        qint64 waitMs = 0;
        if (!due(*next_, waitMs)) {
            timer_.start(int(std::min<qint64>(waitMs, 1000)));
            break;
        }
        const ReceivedChunk chunk = *std::exchange(next_, std::nullopt);
        program_.state.link.ReplayTimeMs = chunk.time.toMSecsSinceEpoch();
        switch (chunk.entry) {
        case LogEntry::Sent:
            // Nothing goes to the port; a start frame gives the run its parameters as it did then.
            UnitStartSent(program_.state, chunk.bytes);
            continue;
        case LogEntry::UnitBegins:
            beginUnit(chunk);
            continue;
        case LogEntry::UnitRecorded:
            emit unitRecorded(*parseUnitRecorded(chunk.bytes), chunk.time);
            continue;
        default:
            break;
        }
        RunHandler(program_, [&] { ReceiveText(program_, chunk.bytes); });
        ++chunks_;
        if (unitEntries_ == 0) noticeOneUnitTooMany();
        if (spent.elapsed() >= BatchMs) {
            timer_.start(0);
            break;
        }
    }
    inBatch_ = false;
    emit progressed(percent());
}

void LogReplay::beginUnit(const ReceivedChunk &chunk) {
    const UnitBegins entry = *parseUnitBegins(chunk.bytes);
    ++unitEntries_;
    emit unitEnds();
    // What the operator's press did then, without writing the serial number into this run's settings.
    ProgramState &state = program_.state;
    ClearUnit(state, program_.controls);
    state.replayedLog = file_.fileName();
    state.psu.SN = entry.serial;
    state.unitIdentity = UnitIdentity{entry.serial, state.settings.Operator};
    program_.controls.setText(names::ReportSN, entry.serial);
    emit unitBegins(entry, chunk.time);
}

void LogReplay::warn(const QString &text) {
    warnings_ << text;
    emit warned(text);
}

// A log written before units were marked in it may hold a shift: say when it looks like more
// than one unit, since they are judged together.
void LogReplay::noticeOneUnitTooMany() {
    const UnitRuns &unit = program_.state.unit;
    if (!warnedSwitching_ && unit.pwrOkOnReports().size() >= 2) {
        warnedSwitching_ = true;
        warn(QStringLiteral("the log marks no units and the PSU was switched on more than once: "
                            "everything in it is judged as one unit"));
    }
    for (const TestKind test : AllTests)
        if (!warnedRuns_ && unit.completeRuns(test) >= 2) {
            warnedRuns_ = true;
            warn(QStringLiteral("the log marks no units and the %1 test ran to its end more than once: "
                                "everything in it is judged as one unit")
                     .arg(testName(test)));
        }
}

void LogReplay::finish(Outcome outcome) {
    timer_.stop();
    if (outcome == Outcome::Failed && reader_) error_ = reader_->error();
    // A log that gave nothing would pass for a replay of a run with no replies.
    if (outcome == Outcome::Done && chunks_ == 0) {
        outcome = Outcome::Failed;
        error_ = reader_->linesRead() == 0 ? QStringLiteral("the log is empty")
                                           : QStringLiteral("the log holds no received text");
    }
    // The last unit is whole now, and still the program's, the stand's greeting included.
    if (outcome == Outcome::Done) emit unitEnds();
    reader_.reset();
    next_.reset();
    file_.close();
    ProgramState &state = program_.state;
    LinkState &link = state.link;
    link.ReplayTimeMs = 0;
    // The link is this program's again; the report still names the stand of the log.
    state.replayedStand = state.standText;
    link.StandConnected = savedLink_.StandConnected;
    link.RxPending = savedLink_.RxPending;
    link.Replaying = false;
    state.standText = savedStandText_;
    ShowConnection(program_.state, program_.controls);
    outcome_ = outcome;
    emit progressed(percent());
    emit finished();
}

} // namespace korvane
