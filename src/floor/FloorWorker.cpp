/*
 * Keeps one database connection and answers pages over it. answer opens the connection when there
 * is none, checks that the file beneath it is unchanged, runs floorAnswer, and after a 503 tests
 * the connection and tries once more.
 */
#include "floor/FloorWorker.h"

#include "history/HistoryError.h"
#include "history/HistoryService.h"

#include <QFileInfo>

namespace korvane {

namespace {
FloorAnswer fileGone(const QString &path) {
    return databaseUnavailable(path, QStringLiteral("The results database file is gone (removed or moved "
                                                    "away); the floor answers again once it is back."));
}
} // namespace

FloorWorker::FloorWorker(DatabaseSettings settings, QString basePath, std::shared_ptr<SharedLedger> ledger,
                         Today today, FloorCalendar calendar)
    : settings_(std::move(settings)), basePath_(std::move(basePath)), ledger_(std::move(ledger)),
      today_(std::move(today)), calendar_(std::move(calendar)) {}

void FloorWorker::close() {
    // queries_ was built on db_'s connection, so it has to go first.
    queries_.reset();
    db_.reset();
}

std::optional<FloorAnswer> FloorWorker::open(const QString &path) {
    try {
        db_ = std::make_unique<FloorDatabase>(settings_, basePath_);
        queries_ = std::make_unique<FloorQueries>(db_->connection(), db_->where(), ledger_, db_->identity());
        queries_->setCalendar(calendar_);
        return std::nullopt;
    } catch (const HistoryError &e) {
        qWarning("korvane-floor: %s", qPrintable(e.text()));
        // The failure may come after db_ was set. Clearing both matters because answer takes a
        // non-null db_ to mean that queries_ is usable too.
        close();
        // Only SQLite has a file to look for; a missing one gets the more exact message.
        if (!settings_.isPostgres() && !QFileInfo::exists(resolvedSqlitePath(settings_, basePath_)))
            return fileGone(path);
        return databaseUnavailable(path, QStringLiteral("The results database cannot be opened now; the "
                                                        "floor tries again on the next request."));
    }
}

FloorAnswer FloorWorker::answer(const QString &path, const QUrlQuery &query) {
    if (!db_)
        if (auto refused = open(path)) return *refused;
    switch (db_->fileState()) {
    case FloorDatabase::FileState::Same:
        break;
    case FloorDatabase::FileState::Gone:
        // The connection is kept, and the next request asks for the file's state afresh.
        return fileGone(path);
    case FloorDatabase::FileState::Replaced:
        // Another file under the name: read that one, from the start.
        close();
        if (auto refused = open(path)) return *refused;
        break;
    }
    // today_ is called for each request, so a floor left running moves on to the new day by
    // itself.
    FloorAnswer a = floorAnswer(*queries_, path, query, today_());
    // A server restart leaves the connection broken; open it again once rather than answering
    // 503 until the floor is restarted too. A slow query on a live connection is left alone.
    if (a.status != 503 || db_->answers()) return a;
    try {
        db_->reconnect();
    } catch (const HistoryError &) {
        // The reconnect failed, so the first 503 stands.
        return a;
    }
    return floorAnswer(*queries_, path, query, today_());
}

} // namespace korvane
