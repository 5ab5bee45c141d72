#pragma once
#include "analytics/DateRange.h"
#include "analytics/FloorFilter.h"
#include "analytics/FloorTime.h"
#include "analytics/Yield.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace korvane {

// One record as the yields read it.
struct AttemptEntry {
    qint64 id = 0;
    QString serial, model, stand, verdict, recordedAt, operatorName;
    PlanMark plan = {}; // that judged it
};

struct YieldSummary {
    YieldCounts total;
    std::vector<YieldCounts> models, stands, days; // by key; days "YYYY-MM-DD" of the range's zone
    std::vector<YieldCounts> shifts;               // in the order of the day's shifts, by their names
    std::vector<YieldCounts> hours;                // "HH:00" local, for a range of one day only
    std::vector<PlanYield> plans;                  // by name, revision and fingerprint; own settings last
};

// Every attempt ever recorded, small enough to keep in memory (a few tens of bytes each), so
// that "first attempt ever" and "latest attempt" need no pass over the table per page. Attempts
// are ordered by their time, then by key; a record's time stamp is read as a time, whatever
// its precision or zone, never as text of a fixed width.
class AttemptLedger {
public:
    // False (and left out, counted) for a time stamp that is no time.
    bool add(const AttemptEntry &entry);
    void clear();
    qint64 lastId() const { return lastId_; }
    std::size_t size() const { return attempts_.size() + unreadable_; } // records read
    int unreadable() const { return unreadable_; }

    YieldSummary yields(const DateRange &range, const FloorFilter &filter = {},
                        const std::vector<Shift> &shifts = {}) const;
    // The models, stands, operators and plans of the attempts in the range, sorted, and the
    // revisions of `plan` among them.
    FilterChoices choices(const DateRange &range, const QString &plan = {}) const;

private:
    struct Attempt {
        qint64 at, id; // ms since the epoch (UTC), key
        int unit, stand, operatorIndex, plan;
        char verdict; // 'P' PASS, 'I' INCOMPLETE, 'F' anything else
    };
    struct Unit {
        int model;
        std::size_t first, latest; // into attempts_
    };
    static bool before(const Attempt &a, const Attempt &b) {
        return a.at < b.at || (a.at == b.at && a.id < b.id);
    }
    int indexOf(QHash<QString, int> &index, std::vector<QString> &names, const QString &name);
    int planIndexOf(const PlanMark &plan);

    std::vector<Attempt> attempts_;
    std::vector<Unit> units_;
    // Whether the filter admits a model, stand or operator, by index.
    static std::vector<bool> admitted(const std::vector<QString> &names, const QString &only);

    QHash<QString, int> unitIndex_, modelIndex_, standIndex_, operatorIndex_, planIndex_;
    std::vector<QString> models_, stands_, operators_;
    std::vector<PlanMark> plans_;
    qint64 lastId_ = 0;
    int unreadable_ = 0;
};

} // namespace korvane
