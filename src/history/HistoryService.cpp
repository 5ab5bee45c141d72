#include "history/HistoryService.h"

#include "history/HistoryError.h"
#include "history/HistoryWorker.h"

#include <QDir>
#include <QUuid>

namespace korvane {

QString newRecordUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString resolvedSqlitePath(const DatabaseSettings &settings, const QString &basePath) {
    const QString path = settings.Path.isEmpty() ? QStringLiteral("results.sqlite") : settings.Path;
    return QDir::isAbsolutePath(path) ? path : QDir(basePath).filePath(path);
}

QString testDatabaseConnection(const DatabaseSettings &settings, const QString &basePath) {
    try {
        DatabaseSettings s = settings;
        s.Path = resolvedSqlitePath(settings, basePath);
        ResultsDatabase db = s.isPostgres() ? ResultsDatabase::postgres(s) : ResultsDatabase::sqlite(s.Path);
        return QStringLiteral("Connected to %1 (%2 unit records).").arg(db.where()).arg(db.count());
    } catch (const HistoryError &error) {
        return error.text();
    }
}

HistoryService::HistoryService(const DatabaseSettings &settings, const QString &basePath, int retryMs)
    : settings_(settings), outboxPath_(QDir(basePath).filePath(QStringLiteral("outbox.sqlite"))) {
    qRegisterMetaType<HistoryFilter>();
    qRegisterMetaType<HistoryCursor>();
    qRegisterMetaType<HistoryRow>();
    qRegisterMetaType<QList<HistoryRow>>();
    qRegisterMetaType<UnitRecord>();
    settings_.Path = resolvedSqlitePath(settings, basePath);
    worker_ = new HistoryWorker(settings_, outboxPath_, retryMs);
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // The worker's count may be older than a record just added here: count again on this side.
    connect(worker_, &HistoryWorker::outboxChanged, this, [this](int, const QString &problem) {
        int waiting = waiting_;
        try {
            waiting = local().count();
        } catch (const HistoryError &) {
            local_.reset();
        }
        setWaiting(waiting, problem);
    });
    connect(worker_, &HistoryWorker::pageReady, this, &HistoryService::pageReady);
    connect(worker_, &HistoryWorker::unitLoaded, this, &HistoryService::unitLoaded);
    connect(worker_, &HistoryWorker::exported, this, &HistoryService::exported);
    connect(worker_, &HistoryWorker::requestFailed, this, &HistoryService::requestFailed);
    thread_.setObjectName(QStringLiteral("history"));
    thread_.start();
    if (settings_.isPostgres()) {
        // Records left from an earlier run go out first.
        try {
            waiting_ = local().count();
        } catch (const HistoryError &) {
            local_.reset();
        }
        sendNow();
    }
}

HistoryService::~HistoryService() {
    QMetaObject::invokeMethod(worker_, &HistoryWorker::shutDown, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QString HistoryService::where() const {
    return settings_.isPostgres() ? postgresWhere(settings_) : settings_.Path;
}

ResultsDatabase &HistoryService::local() {
    if (!local_)
        local_.emplace(ResultsDatabase::sqlite(settings_.isPostgres() ? outboxPath_ : settings_.Path));
    return *local_;
}

qint64 HistoryService::record(UnitRecord record) {
    if (record.serial.trimmed().isEmpty())
        throw HistoryError(QStringLiteral("Enter the unit's serial number before recording it."));
    if (record.uid.isEmpty()) record.uid = newRecordUid();
    if (!record.recordedAt.isValid()) record.recordedAt = QDateTime::currentDateTimeUtc();
    try {
        const std::optional<qint64> id = local().insert(record);
        if (!settings_.isPostgres()) return id.value_or(0);
        setWaiting(local().count(), QString());
    } catch (const HistoryError &) {
        local_.reset(); // a file fixed or freed meanwhile opens afresh next time
        throw;
    }
    sendNow();
    return 0;
}

void HistoryService::sendNow() {
    if (settings_.isPostgres())
        QMetaObject::invokeMethod(worker_, &HistoryWorker::sendOutbox, Qt::QueuedConnection);
}

void HistoryService::setWaiting(int waiting, const QString &problem) {
    waiting_ = waiting;
    emit waitingChanged(waiting, problem);
}

quint64 HistoryService::fetchPage(const HistoryFilter &filter, const HistoryCursor &after, int limit) {
    const quint64 request = nextRequest_++;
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

} // namespace korvane
