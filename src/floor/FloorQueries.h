#pragma once
#include "analytics/AttemptLedger.h"
#include "analytics/FloorData.h"
#include "analytics/FloorTime.h"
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
// Where a page of a list continues: after the attempt at (recorded_at, id).
struct UnitListKey {
    QString recordedAt;
    qint64 id = 0;
    QString text() const { return recordedAt + QLatin1Char('|') + QString::number(id); }
    static std::optional<UnitListKey> of(const QString &text);
};

struct UnitListAsk {
    DateRange range;
    FloorFilter filter;
    QString test, name; // a failed check, or empty for every attempt
    std::optional<UnitListKey> after;
    int pageSize = 50;
};

class FloorQueries {
public:
    FloorQueries(QSqlDatabase &db, QString where,
                 std::shared_ptr<SharedLedger> ledger = std::make_shared<SharedLedger>(), QString source = {})
        : db_(db), where_(std::move(where)), shared_(std::move(ledger)), source_(std::move(source)) {}

    // The floor's zone and shifts, which its days and "today" follow.
    void setCalendar(FloorCalendar calendar) { calendar_ = std::move(calendar); }
    const FloorCalendar &calendar() const { return calendar_; }

    Overview overview(const DateRange &range, const FloorFilter &filter = {});
    // The filter menus: what the range holds, and the revisions of `plan` in it.
    FilterChoices choices(const DateRange &range, const QString &plan = {});
    // An empty model picks the first model with records; the filter's stand and operator narrow it.
    CapabilityTable capability(const QString &model, const DateRange &range, const FloorFilter &filter = {});
    // One measurement of one model under one pair of limits, in time order.
    ControlChart chart(const QString &model, const Capability &which, const DateRange &range,
                       const FloorFilter &filter = {});
    // One page of the attempts in the range the filter admits, by their own model, stand and
    // operator, oldest first; those that failed a check when it names one. Keyset paging, so
    // any page of any number of units costs the same.
    UnitList units(const UnitListAsk &ask);
    UnitHistory unit(const QString &serial);
    // The record's data file as "Save Data" wrote it, or nothing for an unknown key or a stored
    // blob that is not a whole data file.
    std::optional<StoredDataFile> dataFile(qint64 id);
    // The whole record with its checks, measurements and run context, or nothing for an unknown
    // key (FloorReport.cpp).
    std::optional<UnitRecord> record(qint64 id);
    std::vector<StandRow> stands(const DateRange &today);
    PlanList plans();
    // The text of one published revision, or nothing for one never published (or no plans table).
    std::optional<QString> planContent(const QString &name, const QString &revision);

private:
    // The yields of the range from every attempt, brought up to date with the rows recorded since
    // the last read first.
    YieldSummary yields(const DateRange &range, const FloorFilter &filter = {});
    enum class CapabilityPass { Shifted, TwoPass };
    // Each measurement group's moments; from the shifted pass, n < 0 marks a group whose sums lost
    // too many digits.
    std::vector<MeasurementMoments> capabilityMoments(CapabilityPass pass, const QString &model,
                                                      const DateRange &range, const FloorFilter &filter);
    void refreshLedger(AttemptLedger &ledger);
    // Each row's run-rule signals in the range and the span of its values.
    void addSeriesFacts(CapabilityTable &table, const DateRange &range, const FloorFilter &filter);
    QString narrowing(const FloorFilter &filter, bool withModel, QVariantList &values);
    bool planColumns();
    // One pass of addSeriesFacts; false, with the table untouched, when a unit holds one row's
    // measurement twice and the pass was not in record order.
    bool readSeriesFacts(CapabilityTable &table, const DateRange &range, const FloorFilter &filter,
                         bool inRecordOrder);
    // Each stand's latest outbox report onto its row, or a row of its own for a stand without records.
    void addOutboxReports(std::vector<StandRow> &stands);

    QSqlDatabase &db_;
    QString where_;
    std::shared_ptr<SharedLedger> shared_;
    QString source_;
    FloorCalendar calendar_;
    bool planColumns_ = false;
};

} // namespace korvane
