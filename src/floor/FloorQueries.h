#pragma once
#include "analytics/AttemptLedger.h"
#include "analytics/FloorData.h"
#include "unit/UnitRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane {

// Every attempt in memory, shared by the connections of one server; `source` names the database
// it was read from, so a replaced file starts it again.
struct SharedLedger {
    std::mutex mutex;
    AttemptLedger ledger;
    QString source;
};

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
    FloorQueries(QSqlDatabase &db, QString where,
                 std::shared_ptr<SharedLedger> ledger = std::make_shared<SharedLedger>(), QString source = {})
        : db_(db), where_(std::move(where)), shared_(std::move(ledger)), source_(std::move(source)) {}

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
    // The yields of the range from every attempt, brought up to date with the rows recorded since
    // the last read first.
    YieldSummary yields(const DateRange &range);
    enum class CapabilityPass { Shifted, TwoPass };
    // Each measurement group's moments; from the shifted pass, n < 0 marks a group whose sums lost
    // too many digits.
    std::vector<MeasurementMoments> capabilityMoments(CapabilityPass pass, const QString &model,
                                                      const DateRange &range);
    void refreshLedger(AttemptLedger &ledger);
    // Each row's run-rule signals in the range and the span of its values.
    void addSeriesFacts(CapabilityTable &table, const DateRange &range);
    // Each stand's latest outbox report onto its row, or a row of its own for a stand without records.
    void addOutboxReports(std::vector<StandRow> &stands);

    QSqlDatabase &db_;
    QString where_;
    std::shared_ptr<SharedLedger> shared_;
    QString source_;
};

} // namespace korvane
