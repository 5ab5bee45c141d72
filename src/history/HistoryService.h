#pragma once
#include "history/HistoryQuery.h"
#include "history/Outbox.h"
#include "history/ResultsDatabase.h"
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecorder.h"

#include <QObject>
#include <QThread>
#include <optional>

namespace korvane {

class HistoryWorker;

// The window's side of the results database. Recording is quick and local: into the SQLite
// results file, or, for PostgreSQL, into the outbox beside the program, from which the worker
// thread sends. Everything that may wait on a server goes to that thread and comes back by signal.
class HistoryService : public QObject, public UnitRecorder {
    Q_OBJECT
public:
    // `basePath`: the program folder with its trailing separator; relative paths start there.
    // `stopWaitMs`: how long closing waits for a send under way before leaving it to finish alone.
    HistoryService(const DatabaseSettings &settings, const QString &basePath, int retryMs = 5000,
                   int stopWaitMs = 3000);
    // Never waits longer than `stopWaitMs` on the server; what is unsent stays in the outbox.
    ~HistoryService() override;
    // Worker threads of closed services still finishing a statement.
    static int unfinishedWorkers();
    // Waits up to `ms` for them to end; false when some still run.
    static bool waitForWorkers(int ms);

    // Stores the unit (a retest adds a record, it never overwrites). Refuses an empty serial
    // number; throws HistoryError with the operator's message when the file cannot take it.
    // Returns the key in the SQLite file, or 0 when it went to the outbox.
    qint64 record(UnitRecord record) override;
    // Records waiting in the outbox for the server, whatever Driver says now.
    int waiting() const { return waiting_; }
    // Records the server refused, set aside in the outbox until the next start, and its latest reason.
    int refused() const { return refused_; }
    const QString &refusedReason() const { return refusedReason_; }
    // Writes the refused records with the server's reasons as CSV; returns how many. Throws
    // HistoryError when the outbox cannot be read or the file cannot be written.
    int exportRefused(const QString &path);
    const DatabaseSettings &settings() const { return settings_; }
    QString outboxPath() const { return outboxPath_; }
    // The SQLite file's absolute path, or the server as the operator knows it.
    QString where() const;

    // Requests answered by the signals below, each carrying the number returned here.
    quint64 fetchPage(const HistoryFilter &filter, const HistoryCursor &after, int limit);
    quint64 loadUnit(qint64 id);
    quint64 exportCsv(const HistoryFilter &filter, const QString &path);
    // Copies the latest published plans into `folder`; answered by plansRefreshed.
    quint64 refreshPlans(const QString &folder);
    // Tries to send the outbox now rather than at the next retry.
    void sendNow();

signals:
    void waitingChanged(int waiting, QString problem);
    void refusedChanged(int refused, QString lastReason);
    void pageReady(quint64 request, QList<korvane::HistoryRow> rows, bool atEnd);
    void unitLoaded(quint64 request, korvane::UnitRecord record);
    void exported(quint64 request, int rows);
    void plansRefreshed(quint64 request, int published, int changed);
    void requestFailed(quint64 request, QString text);

private:
    ResultsDatabase &results();
    Outbox &outbox();
    // Counts the outbox again; a file that cannot be read keeps the last counts.
    void recount(const QString &problem);
    void setWaiting(int waiting, const QString &problem);

    DatabaseSettings settings_;
    QString outboxPath_;
    std::optional<ResultsDatabase> results_; // the results file when there is no server
    std::optional<Outbox> outbox_;
    QThread *thread_;
    int stopWaitMs_;
    int refused_ = 0;
    QString refusedReason_;
    HistoryWorker *worker_;
    quint64 nextRequest_ = 1;
    int waiting_ = 0;
};

// A new unique record id (a UUID without braces).
QString newRecordUid();
// Opens the database the settings name, brings its schema up to date and closes it again; the
// text says what happened ("Connected to ... (N unit records)." or why not). Blocks: run it
// off the window's thread for a server.
QString testDatabaseConnection(const DatabaseSettings &settings, const QString &basePath);
// The settings' SQLite path made absolute against the program folder.
QString resolvedSqlitePath(const DatabaseSettings &settings, const QString &basePath);

} // namespace korvane
