#pragma once
#include "history/HistoryQuery.h"
#include "history/Outbox.h"
#include "history/ResultsDatabase.h"
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecord.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <optional>

namespace korvane {

// Works on its own thread with its own connections, so a slow or dead server never holds the
// window: sends the outbox to PostgreSQL in order and answers the History page's requests.
// Every answer goes back by a queued signal carrying the request number it answers.
class HistoryWorker : public QObject {
    Q_OBJECT
public:
    HistoryWorker(DatabaseSettings settings, QString outboxPath, int retryMs);

    // Safe from any thread: the send under way finishes, no further one starts.
    void requestStop() { stopping_ = true; }

public slots:
    // Sends waiting records oldest first, each in its own transaction, and takes one out of the
    // outbox only after the server committed it. A record the server refuses is set aside and the
    // next one goes on; an unreachable server stops the round until the next try.
    void sendOutbox();
    void fetchPage(quint64 request, korvane::HistoryFilter filter, korvane::HistoryCursor after, int limit);
    void loadUnit(quint64 request, qint64 id);
    void exportCsv(quint64 request, korvane::HistoryFilter filter, QString path);
    // Takes the latest revision of every plan published to the server into the stand's copy in
    // `folder`; without a server there is nothing to take.
    void refreshPlans(quint64 request, QString folder);
    // Closes the connections and ends the thread.
    void shutDown();

signals:
    void outboxChanged(int waiting, QString problem); // problem empty once the server answers
    void pageReady(quint64 request, QList<korvane::HistoryRow> rows, bool atEnd);
    void unitLoaded(quint64 request, korvane::UnitRecord record);
    void exported(quint64 request, int rows);
    void plansRefreshed(quint64 request, int published, int changed);
    void requestFailed(quint64 request, QString text);

private:
    // The database the History page reads: the server, or the SQLite file.
    ResultsDatabase &target();
    // The server the outbox sends to.
    ResultsDatabase &server();
    // After a failed read: a broken connection does not heal itself.
    void forgetTarget();
    Outbox &outbox();
    // Tells the server what the outbox holds now, when that differs from what it last heard.
    void reportOutbox();

    DatabaseSettings settings_;
    QString outboxPath_;
    std::optional<ResultsDatabase> target_; // the SQLite file when there is no server
    std::optional<ResultsDatabase> server_;
    std::optional<Outbox> outbox_;
    QTimer *retry_;
    QString stand_; // as the records name it
    std::optional<OutboxReport> lastReport_;
    std::atomic_bool stopping_ = false;
};

} // namespace korvane
