#pragma once
#include "history/HistoryQuery.h"
#include "history/ResultsDatabase.h"
#include "settings/DatabaseSettings.h"
#include "unit/UnitRecord.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace korvane {

// Works on its own thread with its own connections, so a slow or dead server never holds the
// window: sends the outbox to PostgreSQL in order and answers the History page's requests.
// Every answer goes back by a queued signal carrying the request number it answers.
class HistoryWorker : public QObject {
    Q_OBJECT
public:
    HistoryWorker(DatabaseSettings settings, QString outboxPath, int retryMs);

public slots:
    // Sends waiting records oldest first, each in its own transaction, and takes one out of the
    // outbox only after the server committed it. On failure it stops and tries again later.
    void sendOutbox();
    void fetchPage(quint64 request, korvane::HistoryFilter filter, korvane::HistoryCursor after, int limit);
    void loadUnit(quint64 request, qint64 id);
    void exportCsv(quint64 request, korvane::HistoryFilter filter, QString path);
    // Closes the connections; the last thing before the thread ends.
    void shutDown();

signals:
    void outboxChanged(int waiting, QString problem); // problem empty once the server answers
    void pageReady(quint64 request, QList<korvane::HistoryRow> rows, bool atEnd);
    void unitLoaded(quint64 request, korvane::UnitRecord record);
    void exported(quint64 request, int rows);
    void requestFailed(quint64 request, QString text);

private:
    ResultsDatabase &target();
    ResultsDatabase &outbox();

    DatabaseSettings settings_;
    QString outboxPath_;
    std::optional<ResultsDatabase> target_;
    std::optional<ResultsDatabase> outbox_;
    QTimer *retry_;
};

} // namespace korvane
