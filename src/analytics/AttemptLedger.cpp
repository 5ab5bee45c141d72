/*
 * Turns recorded test attempts into yield counts held in memory. add() parses an entry's time,
 * replaces its names with positions in growing name lists, and ties the attempt to its unit, whose
 * first and latest attempts it keeps up to date. choices() and yields() then walk those vectors
 * without changing them, using the stored positions to index per-name arrays of flags or counts.
 * Positions stay valid because the lists are only appended to, until clear() empties everything
 * together.
 */
#include "analytics/AttemptLedger.h"

#include "analytics/FloorTime.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <tuple>

namespace korvane {

namespace {

constexpr qint64 MsPerDay = 86'400'000;

// Another writer may leave out the milliseconds or the zone; a stamp without a zone is UTC, as
// the stands write it.
std::optional<qint64> timeOf(const QString &text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    // setTimeSpec keeps the clock reading and changes only its zone, so 10:11:12 without a zone
    // becomes 10:11:12 UTC, whatever the zone of this machine. Converting instead would shift the
    // time by the local offset.
    if (t.timeSpec() == Qt::LocalTime) t.setTimeSpec(Qt::UTC);
    return t.toMSecsSinceEpoch();
}

// The match is exact: an empty, unknown or differently cased verdict counts as a failure.
char verdictOf(const QString &verdict) {
    if (verdict == QLatin1String("PASS")) return 'P';
    if (verdict == QLatin1String("INCOMPLETE")) return 'I';
    return 'F';
}

// Division rounding down, for a positive divisor. Plain division rounds towards zero, which would
// put the last millisecond of 1969 on day 0; here -1 by 86400000 gives (-1 - 86400000 + 1) /
// 86400000 = -1.
qint64 floorDiv(qint64 ms, qint64 by) {
    return ms >= 0 ? ms / by : (ms - by + 1) / by;
}

// groups and names run in parallel: position i is the same name in both. Names without a unit or
// an attempt in the result are dropped, and the map puts the rest in name order.
std::vector<YieldCounts> rowsOf(std::vector<YieldCounts> groups, const std::vector<QString> &names) {
    std::map<QString, YieldCounts> sorted;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].units > 0 || groups[i].attempts > 0) {
            groups[i].key = names[i];
            sorted.emplace(names[i], groups[i]);
        }
    std::vector<YieldCounts> out;
    out.reserve(sorted.size());
    for (auto &[key, counts] : sorted)
        out.push_back(counts);
    return out;
}

// The plans in order of name, revision and fingerprint; the stand's own settings last.
std::vector<PlanYield> planRowsOf(const std::vector<YieldCounts> &groups,
                                  const std::vector<PlanMark> &plans) {
    std::vector<PlanYield> out;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].units > 0 || groups[i].attempts > 0) {
            out.push_back({plans[i], groups[i]});
            out.back().counts.key = planMarkText(plans[i]);
        }
    const auto order = [](const PlanMark &p) {
        // false sorts before true, so the empty-name flag in front moves nameless plans behind all
        // named ones.
        return std::tuple(p.name.isEmpty(), p.name, p.revision, p.fingerprint);
    };
    std::sort(out.begin(), out.end(),
              [&](const PlanYield &a, const PlanYield &b) { return order(a.plan) < order(b.plan); });
    return out;
}

} // namespace

// Returns the position of the name, appending it on first sight. The hash and the list must grow
// together, since callers use the position to index arrays sized from the list.
int AttemptLedger::indexOf(QHash<QString, int> &index, std::vector<QString> &names, const QString &name) {
    const auto it = index.constFind(name);
    if (it != index.constEnd()) return *it;
    names.push_back(name);
    return *index.insert(name, int(names.size() - 1));
}

int AttemptLedger::planIndexOf(const PlanMark &plan) {
    // The zero characters keep the parts apart: without them name "A1" with revision "2" and name
    // "A" with revision "12" would share a key.
    const QString key = plan.name + QChar(0) + plan.revision + QChar(0) + plan.fingerprint;
    const auto it = planIndex_.constFind(key);
    if (it != planIndex_.constEnd()) return *it;
    plans_.push_back(plan);
    return *planIndex_.insert(key, int(plans_.size() - 1));
}

bool AttemptLedger::add(const AttemptEntry &entry) {
    // Raised before the time is parsed, so an entry refused as unreadable still counts towards the
    // highest id seen.
    lastId_ = std::max(lastId_, entry.id);
    const auto at = timeOf(entry.recordedAt);
    if (!at) {
        ++unreadable_;
        return false;
    }
    const int model = indexOf(modelIndex_, models_, entry.model);
    const int stand = indexOf(standIndex_, stands_, entry.stand);
    const int operatorIndex = indexOf(operatorIndex_, operators_, entry.operatorName);
    // A serial names a unit within its model only.
    const QString key = entry.model + QChar(0) + entry.serial;
    const std::size_t at_index = attempts_.size();
    auto unit = unitIndex_.constFind(key);
    if (unit == unitIndex_.constEnd()) {
        // The new unit points at the slot its attempt is about to take, so the attempt must be
        // appended before first and latest are looked up below.
        units_.push_back({model, at_index, at_index});
        unit = unitIndex_.insert(key, int(units_.size() - 1));
    }
    attempts_.push_back(
        {*at, entry.id, *unit, stand, operatorIndex, planIndexOf(entry.plan), verdictOf(entry.verdict)});
    Unit &u = units_[std::size_t(*unit)];
    // Entries may arrive in any order, so both ends are compared each time. For a unit's only
    // attempt both comparisons set it against itself.
    if (before(attempts_.back(), attempts_[u.first])) u.first = at_index;
    if (before(attempts_[u.latest], attempts_.back())) u.latest = at_index;
    return true;
}

void AttemptLedger::clear() {
    *this = AttemptLedger();
}

// Answers the filter once per name, so that testing an attempt is a lookup by position. An empty
// filter admits every name.
std::vector<bool> AttemptLedger::admitted(const std::vector<QString> &names, const QString &only) {
    std::vector<bool> out(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        out[i] = only.isEmpty() || names[i] == only;
    return out;
}

FilterChoices AttemptLedger::choices(const DateRange &range, const QString &plan) const {
    const qint64 from = range.fromMs(), to = range.toMs();
    std::vector<bool> models(models_.size()), stands(stands_.size()), operators(operators_.size()),
        plans(plans_.size());
    for (const Attempt &a : attempts_) {
        // The range includes from and excludes to, so an attempt on the boundary of two adjoining
        // ranges is counted once.
        if (a.at < from || a.at >= to) continue;
        models[std::size_t(units_[std::size_t(a.unit)].model)] = true;
        stands[std::size_t(a.stand)] = true;
        operators[std::size_t(a.operatorIndex)] = true;
        plans[std::size_t(a.plan)] = true;
    }
    const auto sorted = [](std::vector<QString> out) {
        std::sort(out.begin(), out.end());
        // Plans that differ only in revision or fingerprint repeat a name, and unique removes only
        // neighbours, hence the sort first.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    const auto present = [&](const std::vector<bool> &seen, const std::vector<QString> &names) {
        std::vector<QString> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (seen[i]) out.push_back(names[i]);
        return sorted(std::move(out));
    };
    std::vector<QString> planNames, revisions;
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        if (!plans[i] || plans_[i].name.isEmpty()) continue;
        planNames.push_back(plans_[i].name);
        // Revisions are offered for the chosen plan only; with no plan chosen the list stays
        // empty, as nameless plans were skipped above.
        if (plans_[i].name == plan) revisions.push_back(plans_[i].revision);
    }
    return {present(models, models_), present(stands, stands_), present(operators, operators_),
            sorted(std::move(planNames)), sorted(std::move(revisions))};
}

// Counts in two passes: attempts where each took place, then units where their first attempt took
// place. A unit that fails on Monday and passes on Tuesday gives Monday one attempt, one unit, no
// first pass and one final pass; Tuesday gets one attempt and one retest, but no unit.
YieldSummary AttemptLedger::yields(const DateRange &range, const FloorFilter &filter,
                                   const std::vector<Shift> &shifts) const {
    const qint64 from = range.fromMs(), to = range.toMs();
    // Days are the floor's: an attempt at 23:30 UTC is the next day two hours east.
    const ZoneClock clock(range.zone, from, to);
    const auto dayOf = [&](qint64 ms) { return floorDiv(clock.localMs(ms), MsPerDay); };
    const auto timeOfDay = [&](qint64 ms) {
        // Because dayOf rounds down, the remainder lies between 0 and 86399999 even before 1970,
        // which fits an int and is a valid time of day.
        return QTime::fromMSecsSinceStartOfDay(int(clock.localMs(ms) - dayOf(ms) * MsPerDay));
    };
    const bool oneDay = range.first == range.last;
    std::vector<YieldCounts> shiftRows(shifts.size());
    std::map<int, YieldCounts> hours;
    // Where else an attempt counts: its shift, and its hour on a day's page. Every time of day
    // falls in one shift, so the shifts add up to the whole.
    const auto partsOf = [&](qint64 ms) {
        // The pointers stay good while counting: shiftRows keeps its size, and a map does not move
        // its entries when others are added.
        std::vector<YieldCounts *> out;
        const QTime t = timeOfDay(ms);
        const int shift = shiftIndexAt(shifts, t);
        if (shift >= 0) out.push_back(&shiftRows[std::size_t(shift)]);
        if (oneDay) out.push_back(&hours[t.hour()]);
        return out;
    };
    const std::vector<bool> model = admitted(models_, filter.model), stand = admitted(stands_, filter.stand),
                            person = admitted(operators_, filter.operatorName);
    std::vector<bool> plan(plans_.size());
    for (std::size_t i = 0; i < plans_.size(); ++i)
        plan[i] = filter.admitsPlan(plans_[i].name, plans_[i].revision);
    const auto admits = [&](const Attempt &a) {
        return model[std::size_t(units_[std::size_t(a.unit)].model)] && stand[std::size_t(a.stand)] &&
               person[std::size_t(a.operatorIndex)] && plan[std::size_t(a.plan)];
    };
    std::vector<YieldCounts> models(models_.size()), stands(stands_.size()), plans(plans_.size());
    std::map<qint64, YieldCounts> days;
    YieldSummary s;
    for (std::size_t i = 0; i < attempts_.size(); ++i) {
        const Attempt &a = attempts_[i];
        if (a.at < from || a.at >= to || !admits(a)) continue;
        const Unit &u = units_[std::size_t(a.unit)];
        // Judged against the unit's whole history, so an attempt is a retest even when the first
        // one lies outside the range or the filter.
        const bool retest = u.first != i;
        std::vector<YieldCounts *> groups = partsOf(a.at);
        groups.insert(groups.end(), {&models[std::size_t(u.model)], &stands[std::size_t(a.stand)],
                                     &plans[std::size_t(a.plan)], &days[dayOf(a.at)], &s.total});
        for (YieldCounts *g : groups) {
            ++g->attempts;
            g->retests += retest ? 1 : 0;
            g->incomplete += a.verdict == 'I' ? 1 : 0;
        }
    }
    for (const Unit &u : units_) {
        const Attempt &first = attempts_[u.first];
        if (first.at < from || first.at >= to || !admits(first)) continue;
        // The latest attempt is taken without testing range or filter: a later pass on another day
        // or stand still makes this a final pass.
        const bool firstPass = first.verdict == 'P', finalPass = attempts_[u.latest].verdict == 'P';
        std::vector<YieldCounts *> groups = partsOf(first.at);
        groups.insert(groups.end(), {&models[std::size_t(u.model)], &stands[std::size_t(first.stand)],
                                     &plans[std::size_t(first.plan)], &days[dayOf(first.at)], &s.total});
        for (YieldCounts *g : groups) {
            ++g->units;
            g->firstPass += firstPass ? 1 : 0;
            g->finalPass += finalPass ? 1 : 0;
        }
    }
    s.total.key = range.label;
    s.models = rowsOf(std::move(models), models_);
    s.stands = rowsOf(std::move(stands), stands_);
    // Days without an admitted attempt have no row, and likewise hours; shifts below are listed
    // even at zero.
    for (auto &[day, counts] : days) {
        counts.key = QDate(1970, 1, 1).addDays(day).toString(Qt::ISODate);
        s.days.push_back(counts);
    }
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        shiftRows[i].key = shifts[i].name;
        s.shifts.push_back(shiftRows[i]);
    }
    for (auto &[hour, counts] : hours) {
        counts.key = QTime(hour, 0).toString(QStringLiteral("HH:mm"));
        s.hours.push_back(counts);
    }
    s.plans = planRowsOf(plans, plans_);
    return s;
}

} // namespace korvane
