#pragma once
#include "analytics/Capability.h"
#include "analytics/DateRange.h"
#include "analytics/Pareto.h"
#include "analytics/PlanDiff.h"
#include "analytics/RunRules.h"
#include "analytics/Yield.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// What each page of the floor shows, as the database answered it.
struct Overview {
    DateRange range;
    YieldCounts total;
    std::vector<YieldCounts> models, stands, days; // days keyed "YYYY-MM-DD" by each serial's first attempt
    std::vector<ParetoRow> pareto;
    std::vector<YieldCounts> shifts; // the floor's shifts in order, when it names them
    std::vector<YieldCounts> hours;  // local hours, for a range of one day
    std::vector<PlanYield> plans;    // each plan revision that judged attempts in the range
};

struct CapabilityTable {
    DateRange range;
    QString model;
    std::vector<QString> models;  // every model with records, to choose from
    std::vector<Capability> rows; // weakest first
};

struct ChartPoint {
    QString recordedAt, serial;
    double value = 0;
};

// One set of limits a measurement was judged by, and the span of records it covered.
struct LimitPeriod {
    std::optional<double> low, high;
    QString firstAt, lastAt;
    long values = 0;
};

struct ControlChart {
    DateRange range;
    QString model;
    Capability capability;
    std::vector<ChartPoint> points;   // time order
    IndividualsChart individuals;     // of the points' values
    std::vector<LimitPeriod> periods; // every set of limits of this measurement in the range, oldest first
};

// One attempt in a list of units: a check it failed (measured value and limit), or its verdict.
struct UnitListRow {
    qint64 id = 0;
    QString serial, model, stand, recordedAt, verdict, measured, limitText;
};

// A page of a list of attempts in time order; `next` is the keyset that continues it, empty on
// the last page.
struct UnitList {
    DateRange range;
    QString test, name; // the failed check listed, or empty for every attempt
    std::vector<UnitListRow> rows;
    QString next;
};

struct AttemptCheck {
    QString test, name, limitText, measured, result;
};

struct Attempt {
    qint64 id = 0;
    QString recordedAt, model, stand, operatorName, verdict;
    std::vector<AttemptCheck> checks;
    PlanMark plan = {};
};

struct UnitHistory {
    QString serial;
    std::vector<Attempt> attempts; // oldest first
};

// What a stand last reported of its outbox: records waiting for the server, and records the
// server refused with the latest refusal's reason.
struct StandOutbox {
    QString reportedAt;
    int waiting = 0, refused = 0;
    QString reason;
};

struct StandRow {
    QString stand, lastRecordedAt, lastSerial, lastVerdict;
    YieldCounts today;
    std::optional<StandOutbox> outbox; // none when the stand never reported
};

// One published revision of a plan, without its text.
struct PlanRevision {
    QString name, revision, fingerprint, publishedAt, publishedBy;
};

// Every published revision, by name and then in the order published; `published` is false for a
// database from before the plans.
struct PlanList {
    bool published = false;
    std::vector<PlanRevision> revisions;
};

struct PlanComparison {
    QString name, from, to;
    std::vector<PlanChange> changes;
};

} // namespace korvane
