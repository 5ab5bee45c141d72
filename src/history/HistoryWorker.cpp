#include "history/HistoryWorker.h"

#include "history/HistoryCsv.h"
#include "history/HistoryError.h"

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
    if (!target_)
        target_.emplace(settings_.isPostgres() ? ResultsDatabase::postgres(settings_)
                                               : ResultsDatabase::sqlite(settings_.Path));
    return *target_;
}

Outbox &HistoryWorker::outbox() {
    if (!outbox_) outbox_.emplace(outboxPath_);
    return *outbox_;
}

void HistoryWorker::sendOutbox() {
    if (!settings_.isPostgres()) return;
    int waiting = 0;
    try {
        while (const auto record = outbox().next()) {
            if (stopping_) return;
            try {
                target().insert(*record); // nothing new when an earlier send committed but lost its answer
                outbox().sent(record->uid);
            } catch (const RecordRefused &refusal) {
                outbox().setAside(record->uid, refusal.text());
            }
        }
        emit outboxChanged(0, QString());
        return;
    } catch (const HistoryError &error) {
        // A broken connection does not heal itself: open a fresh one next time.
        target_.reset();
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

void HistoryWorker::fetchPage(quint64 request, HistoryFilter filter, HistoryCursor after, int limit) {
    try {
        const QList<HistoryRow> rows = target().page(filter, after, limit);
        emit pageReady(request, rows, rows.size() < limit);
    } catch (const HistoryError &error) {
        target_.reset();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::loadUnit(quint64 request, qint64 id) {
    try {
        emit unitLoaded(request, target().load(id));
    } catch (const HistoryError &error) {
        target_.reset();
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
        target_.reset();
        emit requestFailed(request, error.text());
    }
}

void HistoryWorker::shutDown() {
    retry_->stop();
    target_.reset();
    outbox_.reset();
    thread()->quit();
}

} // namespace korvane
