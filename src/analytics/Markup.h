#pragma once
#include <QString>
#include <optional>

namespace korvane {

// Text for HTML and SVG: the five markup characters as entities, and the control characters XML
// refuses as U+FFFD, so a serial "<script>" or a stray NUL from a stand shows as text.
QString escaped(const QString &text);
// A URL query value, percent-encoded.
QString queryValue(const QString &text);
// Fixed decimals with a "." whatever the locale; "—" for nothing.
QString fixed(std::optional<double> value, int decimals);
QString percent(std::optional<double> share); // "97.5 %"
// A stored time stamp ("2026-05-06T09:00:00.000Z") as a page shows it: "2026-05-06 09:00:00"
// (UTC, as the pages say); a text that is not one as it is.
QString shownTime(const QString &stored);

} // namespace korvane
