#pragma once
#include <QString>
#include <QUrlQuery>
#include <vector>

namespace korvane {

// The model, stand and operator a quality engineer narrowed the pages to; empty means all. A
// unit counts by its first attempt's stand and operator, an attempt by its own, exactly as the
// per-stand rows count them, so a filtered total equals that row.
struct FloorFilter {
    QString model, stand, operatorName;

    bool any() const { return !model.isEmpty() || !stand.isEmpty() || !operatorName.isEmpty(); }
    bool admits(const QString &model, const QString &stand, const QString &operatorName) const;
    // "&model=...&stand=..." for the ones set, to carry on every link.
    QString query() const;
    // "model AP-750, stand Stand 1", or nothing when none is set.
    QString text() const;
};

FloorFilter floorFilterOf(const QUrlQuery &query);

// The values present in a range, for the filter menus.
struct FilterChoices {
    std::vector<QString> models, stands, operators;
};

// What a page was asked with besides its figures: the filter it shows and carries on every link,
// and the menus to change it.
struct PageView {
    FloorFilter filter;
    FilterChoices choices;
};

} // namespace korvane
