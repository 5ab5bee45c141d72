/*
 * Compares two INI texts by their keys and lists the differences. Each text is first reduced to
 * one entry per section and key, and the two lists are then searched in both directions: from old
 * to new for removed and changed keys, from new to old for added ones. Moving a key within its
 * section therefore gives no change.
 */
#include "analytics/PlanDiff.h"

#include "platform/IniFile.h"

#include <algorithm>

namespace korvane {

namespace {

struct Keyed {
    QString section, key, value;
};

// Each section and key once, as the reader answers it.
std::vector<Keyed> keysOf(const QByteArray &content) {
    const IniFile ini = IniFile::fromBytes(content);
    std::vector<Keyed> out;
    for (const IniFile::Entry &e : ini.entries()) {
        if (e.kind != IniFile::Entry::Kind::Key) continue;
        // Compared without case, so "Limit" and "limit" in one section make a single entry, spelt
        // as it first appears.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const Keyed &k) {
            return k.section.compare(e.section, Qt::CaseInsensitive) == 0 &&
                   k.key.compare(e.key, Qt::CaseInsensitive) == 0;
        });
        if (!seen) out.push_back({e.section, e.key, ini.value(e.section, e.key, {})});
    }
    return out;
}

// The pointer leads into the given vector, so it holds only while that vector lives unchanged.
const Keyed *find(const std::vector<Keyed> &keys, const Keyed &k) {
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const Keyed &o) {
        return o.section.compare(k.section, Qt::CaseInsensitive) == 0 &&
               o.key.compare(k.key, Qt::CaseInsensitive) == 0;
    });
    return it == keys.end() ? nullptr : &*it;
}

} // namespace

std::vector<PlanChange> planDiff(const QByteArray &from, const QByteArray &to) {
    const std::vector<Keyed> before = keysOf(from), after = keysOf(to);
    std::vector<PlanChange> out;
    for (const Keyed &k : before) {
        // With x=1, y=2 before and y=3, z=4 after, this loop reports x removed and y changed, and
        // the next one z added. Values, unlike names, compare with case.
        const Keyed *now = find(after, k);
        if (!now)
            out.push_back({PlanChange::Kind::Removed, k.section, k.key, k.value, {}});
        else if (now->value != k.value)
            out.push_back({PlanChange::Kind::Changed, k.section, k.key, k.value, now->value});
    }
    for (const Keyed &k : after)
        if (!find(before, k)) out.push_back({PlanChange::Kind::Added, k.section, k.key, {}, k.value});
    return out;
}

QString planChangeKindText(PlanChange::Kind kind) {
    switch (kind) {
    case PlanChange::Kind::Added:
        return QStringLiteral("added");
    case PlanChange::Kind::Removed:
        return QStringLiteral("removed");
    case PlanChange::Kind::Changed:
        break;
    }
    // Reached by Changed through its break; standing after the switch, it gives each path a return
    // value.
    return QStringLiteral("changed");
}

} // namespace korvane
