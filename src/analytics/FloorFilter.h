#pragma once
#include <QString>
#include <QUrlQuery>
#include <vector>

namespace korvane {

// The model, stand, operator and test plan (by name, and one revision of it) a quality engineer
// narrowed the pages to; empty means all. A unit counts by its first attempt's stand, operator
// and plan, an attempt by its own, exactly as the per-stand and per-plan rows count them, so a
// filtered total equals that row.
struct FloorFilter {
    QString model, stand, operatorName, plan, revision;

    bool any() const { return !query().isEmpty(); }
    // Whether the filter admits an attempt judged by this plan ("" for the stand's own settings).
    bool admitsPlan(const QString &name, const QString &planRevision) const {
        return (plan.isEmpty() || plan == name) && (revision.isEmpty() || revision == planRevision);
    }
    // "&model=...&stand=..." for the ones set, to carry on every link.
    QString query() const;
    // "model AP-750, stand Stand 1", or nothing when none is set.
    QString text() const;
};

FloorFilter floorFilterOf(const QUrlQuery &query);

// The values present in a range, for the filter menus; the revisions are those of the chosen plan.
struct FilterChoices {
    std::vector<QString> models, stands, operators, plans, revisions;
};

// What a page was asked with besides its figures: the filter it shows and carries on every link,
// and the menus to change it.
struct PageView {
    FloorFilter filter;
    FilterChoices choices;
};

} // namespace korvane
