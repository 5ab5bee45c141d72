/*
 * Turns a page's URL query into a FloorFilter and back again. Parsing, link building and the
 * readable summary walk the same table of fields, so they agree on names and order. An empty field
 * means no narrowing, so it is left out of both the link and the text.
 */
#include "analytics/FloorFilter.h"

#include "analytics/Markup.h"

#include <QStringList>

namespace korvane {

namespace {

// The names a page's query uses, with the filter's field for each.
struct Field {
    // name is the key in the URL, shown the word people read; value points to the member, so one
    // loop can read or write it.
    const char *name, *shown;
    QString FloorFilter::*value;
};

// The order here is the order in links and in text. A filter field without a row would be neither
// parsed nor carried on.
constexpr Field Fields[] = {
    {"model", "model", &FloorFilter::model},
    {"stand", "stand", &FloorFilter::stand},
    {"operator", "operator", &FloorFilter::operatorName},
    {"plan", "plan", &FloorFilter::plan},
    {"revision", "revision", &FloorFilter::revision},
};

} // namespace

QString FloorFilter::query() const {
    QString out;
    // Each pair starts with its own ampersand, so the result is appended to a query that already
    // has a first item.
    for (const Field &f : Fields)
        if (!(this->*f.value).isEmpty())
            out += QLatin1Char('&') + QLatin1String(f.name) + QLatin1Char('=') + queryValue(this->*f.value);
    return out;
}

QString FloorFilter::text() const {
    QStringList parts;
    for (const Field &f : Fields)
        if (!(this->*f.value).isEmpty()) parts << QLatin1String(f.shown) + QLatin1Char(' ') + this->*f.value;
    return parts.join(QStringLiteral(", "));
}

FloorFilter floorFilterOf(const QUrlQuery &query) {
    FloorFilter out;
    // A missing key gives an empty string, and so does one of only spaces after trimming; both
    // mean unset.
    for (const Field &f : Fields)
        out.*f.value = query.queryItemValue(QLatin1String(f.name), QUrl::FullyDecoded).trimmed();
    return out;
}

} // namespace korvane
