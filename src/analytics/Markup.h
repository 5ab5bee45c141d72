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

} // namespace korvane
