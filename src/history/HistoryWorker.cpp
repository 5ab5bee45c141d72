#include "history/HistoryWorker.h"

#include "history/HistoryCsv.h"
#include "history/HistoryError.h"
#include "history/PublishedPlans.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QThread>

namespace korvane {

HistoryWorker::HistoryWorker(DatabaseSettings settings, QString outboxPath, int retryMs)
    : settings_(std::move(settings)), outboxPath_(std::move(outboxPath)), retry_(new QTimer(this)) {
    retry_->setSingleShot(true);
    retry_->setInterval(retryMs);
    connect(retry_, &QTimer::timeout, this, &HistoryWorker::sendOutbox);
}

ResultsDatabase &HistoryWorker::target() {
    if (settings_.isPostgres()) return server();
    if (!target_) target_.emplace(ResultsDatabase::of(settings_));
    return *target_;
}

ResultsDatabase &HistoryWorker::server() {
    if (!server_) server_.emplace(ResultsDatabase::postgres(settings_));
    return *server_;
}

Outbox &HistoryWorker::outbox() {
    if (!outbox_) outbox_.emplace(outboxPath_);
    return *outbox_;
}

void HistoryWorker::sendOutbox() {
    // Records left from a time the settings named a server go there, whatever Driver says now.
    if (!settings_.isPostgres() && !QFile::exists(outboxPath_)) return;
    int waiting = 0;
    bool connected = false;
    try {
        while (const auto record = outbox().next()) {
            if (stopping_) return;
            ResultsDatabase &db = server();
            connected = true;
            stand_ = record->stand;
            try {
                db.insert(*record); // nothing new when an earlier send committed but lost its answer
                outbox().sent(record->uid);
            } catch (const RecordRefused &refusal) {
                outbox().setAside(record->uid, refusal.text());
            }
        }
        reportOutbox();
        emit outboxChanged(0, QString());
        return;
    } catch (const HistoryError &error) {
        // A statement failed on a connection that answered (a lock, say): the floor hears of
        // what waits while it still can.
        if (connected) reportOutbox();
        // A broken connection does not heal itself: open a fresh one next time.
        server_.reset();
        try {
            waiting = outbox().waiting();
        } catch (const HistoryError &) {
            outbox_.reset();
            waiting = -1; // unknown; the window keeps its last count
        }
        emit outboxChanged(waiting, error.text());
    }
    if (!stopping_) retry_->start();
}

void HistoryWorker::reportOutbox() {
    // Named as the stand names its records, so the floor puts the report on that stand's row.
    if (stand_.isEmpty()) return;
    try {
        const QList<RefusedRecord> refused = outbox().refused();
        // The server's first line names the rule; its detail may repeat the whole row, data file and all.
        OutboxReport report{
            stand_, QDateTime::currentDateTimeUtc(), outbox().waiting(), static_cast<int>(refused.size()),
            refused.isEmpty() ? QString() : refused.back().reason.section(QLatin1Char('\n'), 0, 0).left(500)};
        if (lastReport_ && lastReport_->waiting == report.waiting && lastReport_->refused == report.refused &&
            lastReport_->reason == report.reason)
            return;
        server().report(report);
        lastReport_ = report;
    } catch (const HistoryError &) {
        // Only a report: the next send attempt makes it again.
    }
}

void HistoryWorker::fetchPage(quint64 request, HistoryFilter filter, HistoryCursor after, int limit) {
    try {
        const QList<HistoryRow> rows = target().page(filter, after, limit);
        emit pageReady(request, rows, rows.size() < limit);
    } catch (const HistoryError &error) {
        forgetTarget();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::loadUnit(quint64 request, qint64 id) {
    try {
        emit unitLoaded(request, target().load(id));
    } catch (const HistoryError &error) {
        forgetTarget();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::exportCsv(quint64 request, HistoryFilter filter, QString path) {
    try {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw HistoryError(QStringLiteral("Unable to write to %1").arg(path));
        file.write(historyCsvHeader());
        HistoryCursor after;
        int total = 0;
        constexpr int Chunk = 2000;
        for (;;) {
            const QList<HistoryRow> rows = target().page(filter, after, Chunk);
            file.write(historyCsvLines(rows));
            total += static_cast<int>(rows.size());
            if (rows.size() < Chunk) break;
            after = {rows.back().recordedAt, rows.back().id};
        }
        if (!file.commit()) throw HistoryError(QStringLiteral("Unable to write to %1").arg(path));
        emit exported(request, total);
    } catch (const HistoryError &error) {
        forgetTarget();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::refreshPlans(quint64 request, QString folder) {
    if (!settings_.isPostgres()) {
        emit plansRefreshed(request, 0, 0);
        return;
    }
    try {
        const QList<PublishedPlan> plans = latestPublishedPlans(server());
        emit plansRefreshed(request, int(plans.size()), keepPublishedCopies(plans, folder));
    } catch (const HistoryError &error) {
        forgetTarget();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::forgetTarget() {
    target_.reset();
    if (settings_.isPostgres()) server_.reset();
}

void HistoryWorker::shutDown() {
    retry_->stop();
    target_.reset();
    server_.reset();
    outbox_.reset();
    thread()->quit();
}

} // namespace korvane
