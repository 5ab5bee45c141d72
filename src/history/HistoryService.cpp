/*
 * Records are written on the caller's thread, into the SQLite results file or into the outbox
 * file, and for the outbox a queued call then wakes the worker, which opens its own connections.
 * Page, unit, export and plan requests are queued to the same worker under numbers from one
 * counter, and its answers are passed on as signals. News of the outbox from the worker leads to a
 * fresh count on this side before listeners are told. A counter shared by the whole process tracks
 * worker threads, as one may outlive its service.
 */
#include "history/HistoryService.h"

#include "history/HistoryCsv.h"
#include "history/HistoryError.h"
#include "history/HistoryWorker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QUuid>
#include <QWaitCondition>

namespace korvane {

QString newRecordUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString resolvedSqlitePath(const DatabaseSettings &settings, const QString &basePath) {
    const QString path = settings.Path.isEmpty() ? QStringLiteral("results.sqlite") : settings.Path;
    // With the base "/opt/app/", the path "data/r.sqlite" becomes "/opt/app/data/r.sqlite", while
    // "/srv/r.sqlite" stays as it is.
    return QDir::isAbsolutePath(path) ? path : QDir(basePath).filePath(path);
}

QString testDatabaseConnection(const DatabaseSettings &settings, const QString &basePath) {
    try {
        DatabaseSettings s = settings;
        s.Path = resolvedSqlitePath(settings, basePath);
        ResultsDatabase db = ResultsDatabase::of(s);
        return QStringLiteral("Connected to %1 (%2 unit records).").arg(db.where()).arg(db.count());
    } catch (const HistoryError &error) {
        return error.text();
    }
}

namespace {

// Worker threads still running, counted down as each ends.
QMutex workersMutex;
QWaitCondition workersEnded;
// Guarded by workersMutex: raised before a thread starts, lowered by that thread as it finishes.
int runningWorkers = 0;

// Qt's PostgreSQL driver ends a statement at a NUL, and a data file's text fields can hold one.
UnitRecord withoutNul(UnitRecord r) {
    // The pointers lead into the by-value copy, so the caller's record stays as it was. "AB", NUL,
    // "C" becomes "ABC" rather than being cut to "AB".
    for (QString *text :
         {&r.serial, &r.vendor, &r.model, &r.code, &r.operatorName, &r.stand, &r.programVersion, &r.verdict})
        text->remove(QChar(0));
    for (RecordedCheck &c : r.checks)
        for (QString *text : {&c.test, &c.name, &c.limitText, &c.measured, &c.result})
            text->remove(QChar(0));
    return r;
}

} // namespace

HistoryService::HistoryService(const DatabaseSettings &settings, const QString &basePath, int retryMs,
                               int stopWaitMs)
    : settings_(settings), outboxPath_(QDir(basePath).filePath(QStringLiteral("outbox.sqlite"))),
      thread_(new QThread), stopWaitMs_(stopWaitMs) {
    // Queued calls and signals copy their arguments between threads, which needs these types
    // registered before the first one is sent.
    qRegisterMetaType<HistoryFilter>();
    qRegisterMetaType<HistoryCursor>();
    qRegisterMetaType<HistoryRow>();
    qRegisterMetaType<QList<HistoryRow>>();
    qRegisterMetaType<UnitRecord>();
    // Resolved before the worker is built, so both threads open the same file.
    settings_.Path = resolvedSqlitePath(settings, basePath);
    worker_ = new HistoryWorker(settings_, outboxPath_, retryMs);
    // The worker has no parent, as Qt refuses to move an object that has one; its retry timer is
    // its child and moves along.
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // The direct connection runs this in the ending thread, so the count falls even while the
    // service's thread is blocked in waitForWorkers. Its context is the thread, not the service,
    // which may be gone by then.
    connect(
        thread_, &QThread::finished, thread_,
        [] {
            const QMutexLocker lock(&workersMutex);
            --runningWorkers;
            workersEnded.wakeAll();
        },
        Qt::DirectConnection);
    // The worker's count may be older than a record just added here: count again on this side.
    connect(worker_, &HistoryWorker::outboxChanged, this,
            [this](int, const QString &problem) { recount(problem); });
    connect(worker_, &HistoryWorker::pageReady, this, &HistoryService::pageReady);
    connect(worker_, &HistoryWorker::unitLoaded, this, &HistoryService::unitLoaded);
    connect(worker_, &HistoryWorker::plansRefreshed, this, &HistoryService::plansRefreshed);
    connect(worker_, &HistoryWorker::exported, this, &HistoryService::exported);
    connect(worker_, &HistoryWorker::requestFailed, this, &HistoryService::requestFailed);
    thread_->setObjectName(QStringLiteral("history"));
    {
        // Counted before the start, so a thread that ends quickly cannot lower the count first.
        const QMutexLocker lock(&workersMutex);
        ++runningWorkers;
    }
    thread_->start();
    // Records left from an earlier run go out first, also when the settings name a server no more;
    // those refused then get one more try, as the database may have been mended since.
    if (settings_.isPostgres() || QFile::exists(outboxPath_)) {
        // An outbox that cannot be opened or read does not keep the service from starting; once
        // dropped, it is opened again at the next use.
        try {
            outbox().retryRefused();
        } catch (const HistoryError &) {
            outbox_.reset();
        }
        recount(QString());
        sendNow();
    }
}

HistoryService::~HistoryService() {
    // Sets an atomic flag at once, whereas the queued shutDown has to wait behind whatever the
    // worker is doing.
    worker_->requestStop();
    QMetaObject::invokeMethod(worker_, &HistoryWorker::shutDown, Qt::QueuedConnection);
    if (thread_->wait(stopWaitMs_)) {
        delete thread_;
        return;
    }
    // A statement still under way, bounded by the server's timeouts: the thread ends alone and
    // the record it carries stays in the outbox until the server has committed it.
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    // The thread may have ended between the wait running out and the connect, when its finished
    // signal would come too late to delete it.
    if (thread_->isFinished()) delete thread_;
}

int HistoryService::unfinishedWorkers() {
    const QMutexLocker lock(&workersMutex);
    return runningWorkers;
}

bool HistoryService::waitForWorkers(int ms) {
    const QDeadlineTimer deadline(ms);
    QMutexLocker lock(&workersMutex);
    // Each ending worker wakes this loop, so the count is checked again after every wake. The
    // single deadline bounds the whole wait, and the wait releases the mutex so that ending
    // threads can lower the count.
    while (runningWorkers > 0)
        if (!workersEnded.wait(&workersMutex, deadline)) break;
    return runningWorkers == 0;
}

QString HistoryService::where() const {
    return settings_.isPostgres() ? postgresWhere(settings_) : settings_.Path;
}

ResultsDatabase &HistoryService::results() {
    if (!results_) results_.emplace(ResultsDatabase::of(settings_));
    return *results_;
}

Outbox &HistoryService::outbox() {
    if (!outbox_) outbox_.emplace(outboxPath_);
    return *outbox_;
}

void HistoryService::recount(const QString &problem) {
    // Starts from the last known count, so a failed read still passes the problem on, with the old
    // number.
    int waiting = waiting_;
    QList<RefusedRecord> refused;
    try {
        waiting = outbox().waiting();
        refused = outbox().refused();
    } catch (const HistoryError &) {
        outbox_.reset();
        setWaiting(waiting, problem);
        return;
    }
    setWaiting(waiting, problem);
    const QString reason = refused.isEmpty() ? QString() : refused.back().reason;
    // waitingChanged goes out on every recount, refusedChanged only when the number or the last
    // reason differs.
    if (refused.size() == refused_ && reason == refusedReason_) return;
    refused_ = static_cast<int>(refused.size());
    refusedReason_ = reason;
    emit refusedChanged(refused_, refusedReason_);
}

qint64 HistoryService::record(UnitRecord record) {
    if (record.serial.trimmed().isEmpty())
        throw HistoryError(QStringLiteral("Enter the unit's serial number before recording it."));
    record = withoutNul(std::move(record));
    // The uid is fixed before the record is stored, so every later send carries the same one and a
    // repeat can be recognised.
    if (record.uid.isEmpty()) record.uid = newRecordUid();
    if (!record.recordedAt.isValid()) record.recordedAt = QDateTime::currentDateTimeUtc();
    try {
        // The SQLite path ends here, with no recount and nothing to send.
        if (!settings_.isPostgres()) return results().insert(record).value_or(0);
        outbox().add(record);
    } catch (const HistoryError &) {
        // a file fixed or freed meanwhile opens afresh next time
        results_.reset();
        outbox_.reset();
        throw;
    }
    // Recorded: a count that fails from here on must not tell the operator it was not.
    recount(QString());
    sendNow();
    return 0;
}

int HistoryService::exportRefused(const QString &path) {
    const QList<RefusedRecord> refused = outbox().refused();
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(refusedCsv(refused)) < 0 || !file.commit())
        throw HistoryError(QStringLiteral("Unable to write to %1").arg(path));
    return static_cast<int>(refused.size());
}

void HistoryService::sendNow() {
    // Queued, so the caller does not wait for the server; a call made during a round runs after
    // it.
    QMetaObject::invokeMethod(worker_, &HistoryWorker::sendOutbox, Qt::QueuedConnection);
}

void HistoryService::setWaiting(int waiting, const QString &problem) {
    // Stored before the signal, so a slot that asks waiting() gets the new count.
    waiting_ = waiting;
    emit waitingChanged(waiting, problem);
}

quint64 HistoryService::fetchPage(const HistoryFilter &filter, const HistoryCursor &after, int limit) {
    const quint64 request = nextRequest_++;
    // Called by name, so the type names must match the slot's declaration, namespace included, or
    // the call fails at run time.
    QMetaObject::invokeMethod(worker_, "fetchPage", Qt::QueuedConnection, Q_ARG(quint64, request),
                              Q_ARG(korvane::HistoryFilter, filter), Q_ARG(korvane::HistoryCursor, after),
                              Q_ARG(int, limit));
    return request;
}

quint64 HistoryService::loadUnit(qint64 id) {
    const quint64 request = nextRequest_++;
    QMetaObject::invokeMethod(worker_, "loadUnit", Qt::QueuedConnection, Q_ARG(quint64, request),
                              Q_ARG(qint64, id));
    return request;
}

quint64 HistoryService::exportCsv(const HistoryFilter &filter, const QString &path) {
    const quint64 request = nextRequest_++;
    QMetaObject::invokeMethod(worker_, "exportCsv", Qt::QueuedConnection, Q_ARG(quint64, request),
                              Q_ARG(korvane::HistoryFilter, filter), Q_ARG(QString, path));
    return request;
}

quint64 HistoryService::refreshPlans(const QString &folder) {
    // Without a server the worker still answers this number, with 0 published and 0 changed.
    const quint64 request = nextRequest_++;
    QMetaObject::invokeMethod(worker_, "refreshPlans", Qt::QueuedConnection, Q_ARG(quint64, request),
                              Q_ARG(QString, folder));
    return request;
}

} // namespace korvane
