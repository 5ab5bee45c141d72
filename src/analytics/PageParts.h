#pragma once
#include "analytics/DateRange.h"
#include "analytics/FloorFilter.h"

#include <QString>
#include <utility>
#include <vector>

// The pieces every floor page is made of: the frame with its menu, cells, links, and the range
// and filter chooser. Every text from the database goes through escaped() here.
namespace korvane::pageparts {

// A whole document; `context` is the query that names the range and filter, carried by the
// menu's links.
QString page(const QString &title, const QString &body, const QString &context = {});
QString contextOf(const DateRange &range, const FloorFilter &filter);
// The table beside it as CSV, asked with the same range and filters.
QString csvLink(const QString &path, const QString &query);
QString link(const QString &href, const QString &text);
QString cell(const QString &value, const QString &cls = {});
QString header(const std::vector<const char *> &names);

// What else a page was asked besides range and filter (a chart's measurement), as name, value.
using Hidden = std::vector<std::pair<QString, QString>>;
// "&name=value..." of `asked`.
QString queryOf(const Hidden &asked);
// The range and the filter, as links and one form that keeps `hidden`; the page says which
// filters are active.
QString rangeChooser(const DateRange &range, const QString &action, const PageView &view,
                     const Hidden &hidden = {});

} // namespace korvane::pageparts
