#pragma once
#include "link/LinkState.h"
#include "link/TrafficLogReader.h"
#include "link/UnitEntries.h"
#include "program/Program.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace korvane {

enum class ReplayPace { Fastest, AsRecorded };

// A replay feeds the same reply handling as the port, so it waits for the port to be closed
// and for the runs to end: their frames and points would mix with the log's. Throws the reason.
void refuseReplay(const Program &program);

// Feeds a traffic log's received chunks, in order, through the receive path the port uses,
// a batch per pass of the event loop so the window keeps answering. Meanwhile nothing is sent
// and nothing connects; the link's own state comes back when the replay ends. Each unit the log
// says began starts a new unit, as it did then; a log without such entries is one unit.
class LogReplay : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Running, Done, Cancelled, Failed };
    // How long one batch may hold the event loop.
    static constexpr int BatchMs = 20;

    explicit LogReplay(Program &program, QObject *parent = nullptr);
    ~LogReplay() override;

    // False, with error(), when the file cannot be opened; the program is then untouched.
    // Throws refuseReplay()'s Failure while connected or while a test runs.
    bool start(const QString &path, ReplayPace pace);
    void setPace(ReplayPace pace);
    void cancel();

    bool running() const { return outcome_ == Outcome::Running; }
    Outcome outcome() const { return outcome_; }
    const QString &error() const { return error_; } // for Failed: "line 12: ..."
    qint64 chunks() const { return chunks_; }
    int percent() const;
    // What a log without unit entries suggests: more than one unit judged as one.
    const QStringList &warnings() const { return warnings_; }

signals:
    void progressed(int percent);
    void finished();
    // Synchronous, while the program still holds the unit: before the next unit begins, and at the
    // end of a log read whole.
    void unitEnds();
    void unitBegins(const korvane::UnitBegins &entry, const QDateTime &time);
    void unitRecorded(const korvane::UnitRecorded &entry, const QDateTime &time);
    void warned(const QString &text);

private:
    void batch();
    void finish(Outcome outcome);
    void beginUnit(const ReceivedChunk &chunk);
    void noticeOneUnitTooMany();
    void warn(const QString &text);
    bool due(const ReceivedChunk &chunk, qint64 &waitMs);

    Program &program_;
    QFile file_;
    std::optional<TrafficLogReader> reader_;
    std::optional<ReceivedChunk> next_;
    ReplayPace pace_ = ReplayPace::Fastest;
    QTimer timer_;
    QElapsedTimer clock_; // since the first chunk, for the recorded pace
    QDateTime firstTime_;
    LinkState savedLink_;
    QByteArray savedStandText_;
    Outcome outcome_ = Outcome::Done;
    QString error_;
    qint64 chunks_ = 0;
    int unitEntries_ = 0;
    bool warnedSwitching_ = false, warnedRuns_ = false;
    QStringList warnings_;
    bool inBatch_ = false;
    bool cancelRequested_ = false;
};

} // namespace korvane
