#pragma once
#include "floor/FloorDatabase.h"
#include "floor/FloorQueries.h"
#include "floor/FloorRoutes.h"

#include <QDate>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace korvane {

// One thread's own connection to the results database and the pages it answers: it opens the
// connection when first asked (again after a failure), opens it anew when the SQLite file was
// replaced, answers 503 while the file is gone, and reconnects once to a restarted server.
class FloorWorker {
public:
    using Today = std::function<QDate()>;
    FloorWorker(DatabaseSettings settings, QString basePath, std::shared_ptr<SharedLedger> ledger,
                Today today, FloorCalendar calendar = {});
    FloorAnswer answer(const QString &path, const QUrlQuery &query);

private:
    // Nothing when open, else the 503 to give.
    std::optional<FloorAnswer> open(const QString &path);
    void close();

    DatabaseSettings settings_;
    QString basePath_;
    std::shared_ptr<SharedLedger> ledger_;
    Today today_;
    FloorCalendar calendar_;
    std::unique_ptr<FloorDatabase> db_;
    std::unique_ptr<FloorQueries> queries_; // reads db_, so goes first
};

} // namespace korvane
