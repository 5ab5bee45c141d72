#pragma once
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

// The floor's figures, aggregated by the database (the same SQL on SQLite and PostgreSQL, every
// value a bound parameter). Ranges compare recorded_at text, which sorts as time. Throws
// HistoryError when a query fails.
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
    enum class YieldKey { Model, Stand, FirstDay };
    std::vector<YieldCounts> yields(YieldKey key, const DateRange &range);
    // Each stand's latest outbox report onto its row, or a row of its own for a stand without records.
    void addOutboxReports(std::vector<StandRow> &stands);

    QSqlDatabase &db_;
    QString where_;
};

} // namespace korvane
