#pragma once
#include "analytics/AttemptLedger.h"
#include "analytics/FloorData.h"
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

struct StoredDataFile {
    QString serial;
    QByteArray bytes;
};

// The floor's figures (the same SQL on SQLite and PostgreSQL, every value a bound parameter).
// Yields come from every attempt kept in memory, since a unit's first attempt may lie before
// the range and its latest after it; the rest is aggregated by the database over recorded_at
// text ranges. Throws HistoryError when a query fails.
class FloorQueries {
public:
    explicit FloorQueries(QSqlDatabase &db, QString where) : db_(db), where_(std::move(where)) {}

    Overview overview(const DateRange &range);
    // An empty model picks the first model with records.
    CapabilityTable capability(const QString &model, const DateRange &range);
    // One measurement of one model under one pair of limits, in time order.
    ControlChart chart(const QString &model, const Capability &which, const DateRange &range);
    UnitHistory unit(const QString &serial);
    // The record's data file as "Save Data" wrote it, or nothing for an unknown key or a stored
    // blob that is not a whole data file.
    std::optional<StoredDataFile> dataFile(qint64 id);
    // The whole record with its checks, measurements and run context, or nothing for an unknown
    // key (FloorReport.cpp).
    std::optional<UnitRecord> record(qint64 id);
    std::vector<StandRow> stands(const DateRange &today);

private:
    // Brings the attempts in memory up to date with the rows recorded since the last read.
    void refreshLedger();
    // Each stand's latest outbox report onto its row, or a row of its own for a stand without records.
    void addOutboxReports(std::vector<StandRow> &stands);

    QSqlDatabase &db_;
    QString where_;
    AttemptLedger ledger_;
};

} // namespace korvane
