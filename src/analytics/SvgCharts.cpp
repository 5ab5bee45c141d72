/*
 * Draws the yield, control and histogram charts as SVG text. Each chart function starts with
 * open(), builds Scale objects that turn data values into pixels, appends shapes to one string and
 * closes the svg element itself. What is appended later lies over what came before, so points
 * follow lines and limits follow bars. Nothing is kept between calls. Input with nothing to plot
 * still gives a complete chart, with a short message in place of the data.
 */
#include "analytics/SvgCharts.h"

#include "analytics/Markup.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Pixels of the whole drawing and the margins around the plot frame, which runs from x 60 to 704
// and from y 14 to 226.
constexpr double Width = 720, Height = 260, Left = 60, Right = 16, Top = 14, Bottom = 34;
// A circle per point with its own tooltip reads well up to a few hundred points; beyond that
// the line alone.
constexpr std::size_t MostMarkedPoints = 400;

// Maps [lo, hi] of the data onto [from, to] pixels.
struct Scale {
    // `from` may be larger than `to`: the y scales pass the bottom pixel first, since SVG counts y
    // downwards. Nothing is clamped, so a value outside lo … hi lands outside the pixel range.
    double lo, hi, from, to;
    double at(double v) const {
        // Equal lo and hi would divide by zero; the middle of the pixel range is used instead.
        return hi > lo ? from + (v - lo) / (hi - lo) * (to - from) : (from + to) / 2;
    }
};

QString px(double v) {
    return QString::number(v, 'f', 1);
}

// Leaves the svg element open: the caller appends the closing tag. One arg() call fills all the
// places in a single pass, so a percent sign and digit inside a title is not taken for a place.
// `cls` goes in unescaped and has to be a plain class name.
QString open(const QString &cls, const QString &title, const QString &desc) {
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart %1\" role=\"img\" "
                          "viewBox=\"0 0 %2 %3\" width=\"%2\" height=\"%3\"><title>%4</title><desc>%5</desc>"
                          "<rect class=\"frame\" x=\"%6\" y=\"%7\" width=\"%8\" height=\"%9\"/>")
        .arg(cls, px(Width), px(Height), escaped(title), escaped(desc), px(Left), px(Top),
             px(Width - Left - Right), px(Height - Top - Bottom));
}

// `y` is the text's baseline, hence the + 4 that callers add to centre a label on a line. Content
// is escaped here, so callers pass it raw.
QString text(double x, double y, const QString &anchor, const QString &content) {
    return QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>")
        .arg(px(x), px(y), anchor, escaped(content));
}

// A reference line with its value on the axis; `labelled` holds the heights already labelled, and
// a value that would overprint one of them is left to the line's tooltip.
QString horizontal(const Scale &y, double value, const QString &cls, const QString &label,
                   std::vector<double> &labelled) {
    // In pixels: lines at y 100 and 108 share one label, lines at 100 and 111 get one each.
    constexpr double LabelHeight = 11;
    const double at = y.at(value);
    const bool room = std::none_of(labelled.begin(), labelled.end(),
                                   [at](double other) { return std::abs(other - at) < LabelHeight; });
    // Only drawn labels are recorded, so the order of calls decides which of two close values
    // keeps its label.
    if (room) labelled.push_back(at);
    return QStringLiteral(
               "<line class=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\"><title>%5: %6</title></line>")
               .arg(cls, px(Left), px(at), px(Width - Right), escaped(label), fixed(value, 3)) +
           (room ? text(Left - 4, at + 4, QStringLiteral("end"), fixed(value, 3)) : QString());
}

QString vertical(const Scale &x, double value, const QString &cls, const QString &label) {
    const double at = x.at(value);
    return QStringLiteral(
               "<line class=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%2\" y2=\"%4\"><title>%5</title></line>")
        .arg(cls, px(at), px(Top), px(Height - Bottom), escaped(label));
}

// The data's span with every reference line in view and a little room around it.
Scale spanOf(std::vector<double> values, double from, double to) {
    // `values` must not be empty, as both iterators are dereferenced at once.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double a = *lo, b = *hi;
    // 5 % of the span on each side: 10 … 20 becomes 9.5 … 20.5. Equal values have no span, so 5 %
    // of their size is taken, but at least 1: all 100 gives 95 … 105, all 0 gives -1 … 1.
    const double pad = b > a ? (b - a) * 0.05 : std::max(std::abs(a) * 0.05, 1.0);
    return {a - pad, b + pad, from, to};
}

QString limitLines(const Scale &y, const Capability &c, std::vector<double> &labelled) {
    QString out;
    if (c.high)
        out += horizontal(y, *c.high, QStringLiteral("limit"), QStringLiteral("upper limit"), labelled);
    if (c.low) out += horizontal(y, *c.low, QStringLiteral("limit"), QStringLiteral("lower limit"), labelled);
    return out;
}

} // namespace

// `days` has to be in date order: a day is joined to the one before it in the list only when their
// dates follow on.
QString yieldChart(const std::vector<YieldCounts> &days, const DateRange &range) {
    QString svg = open(QStringLiteral("yield"), QStringLiteral("Yield per day"),
                       QStringLiteral("First-pass yield (solid) and final yield (dashed) of the units "
                                      "first tested on each day from %1 to %2; a day without units is a gap.")
                           .arg(range.first.toString(Qt::ISODate), range.last.toString(Qt::ISODate)));
    const Scale y{0, 1, Height - Bottom, Top};
    for (double g : {0.0, 0.5, 1.0})
        svg += QStringLiteral("<line class=\"grid\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>")
                   .arg(px(Left), px(y.at(g)), px(Width - Right)) +
               text(Left - 4, y.at(g) + 4, QStringLiteral("end"), percent(g));
    const qint64 span = range.first.daysTo(range.last);
    // A one-day range has span 0 and gets the scale -1 … 1, which puts day 0 in the middle of the
    // frame.
    const Scale x{span > 0 ? 0.0 : -1.0, span > 0 ? double(span) : 1.0, Left + 12, Width - Right - 12};
    // The axis names its dates: the first, the last and a few between, never crowded.
    const qint64 step = std::max<qint64>(1, (span + 6) / 7);
    const auto tick = [&](qint64 d) {
        svg += QStringLiteral("<line class=\"grid\" x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>")
                   .arg(px(x.at(double(d))), px(Height - Bottom), px(Height - Bottom + 4)) +
               // The last date ends at the frame's edge: centred on its tick it ran off the chart.
               (d == span && span > 0 ? text(Width - Right, Height - Bottom + 15, QStringLiteral("end"),
                                             range.first.addDays(d).toString(Qt::ISODate))
                                      : text(x.at(double(d)), Height - Bottom + 15, QStringLiteral("middle"),
                                             range.first.addDays(d).toString(Qt::ISODate)));
    };
    // The last date is drawn after the loop, so a tick too close before it is dropped. With a step
    // of 5, a span of 31 skips day 30 in favour of day 31, while a span of 29 keeps day 25. For a
    // one-day range the loop does not run and the last tick is the only one.
    for (qint64 d = 0; d < span; d += step)
        if (d == 0 || span - d > step / 2) tick(d);
    tick(span);
    // Lines join neighbouring days only; a day without units breaks them.
    QString lines, marks, fpy, final;
    // Two before the first day, so that day 0 too starts a new run; there is nothing to flush
    // then.
    qint64 previous = -2;
    // Writes the run of neighbouring days gathered so far as two polylines and starts afresh. Both
    // strings grow together, so testing one is enough. A run of one day gives a line with no
    // length; its circle is what shows.
    const auto endLines = [&] {
        if (!fpy.isEmpty())
            lines += QStringLiteral("<polyline class=\"final\" points=\"%1\"/><polyline class=\"fpy\" "
                                    "points=\"%2\"/>")
                         .arg(final.trimmed(), fpy.trimmed());
        fpy.clear();
        final.clear();
    };
    for (const YieldCounts &day : days) {
        const QDate date = QDate::fromString(day.key, Qt::ISODate);
        const auto first = firstPassYield(day), last = finalYield(day);
        // A skipped day leaves `previous` as it was, so the next drawn day begins a new run. Both
        // yields are absent together, when the day has no units.
        if (!date.isValid() || !first || !last) continue;
        const qint64 d = range.first.daysTo(date);
        if (d < 0 || d > span) continue;
        // Days 3, 4 and 6: 4 extends the run, 6 is not 4 + 1 and closes it.
        if (d != previous + 1) endLines();
        previous = d;
        const double cx = x.at(double(d));
        fpy += px(cx) + QLatin1Char(',') + px(y.at(*first)) + QLatin1Char(' ');
        final += px(cx) + QLatin1Char(',') + px(y.at(*last)) + QLatin1Char(' ');
        marks +=
            QStringLiteral("<circle class=\"day\" cx=\"%1\" cy=\"%2\" r=\"3.5\"><title>%3: first-pass %4, "
                           "final %5 of %6 units</title></circle>")
                .arg(px(cx), px(y.at(*first)), escaped(day.key), percent(first), percent(last),
                     QString::number(day.units));
    }
    // The loop flushes a run only when a later day breaks it, so the last one is flushed here.
    endLines();
    if (marks.isEmpty())
        svg +=
            text(Width / 2, Height / 2, QStringLiteral("middle"), QStringLiteral("No units in this range."));
    svg += lines + marks;
    // A legend in the chart itself, so a printout still says which line is which.
    svg += QStringLiteral("<line class=\"fpy\" x1=\"%1\" y1=\"%3\" x2=\"%2\" y2=\"%3\"/>")
               .arg(px(Width / 2 - 150), px(Width / 2 - 125), px(Height - 8)) +
           text(Width / 2 - 120, Height - 4, QStringLiteral("start"), QStringLiteral("first-pass yield")) +
           QStringLiteral("<line class=\"final\" x1=\"%1\" y1=\"%3\" x2=\"%2\" y2=\"%3\"/>")
               .arg(px(Width / 2 + 10), px(Width / 2 + 35), px(Height - 8)) +
           text(Width / 2 + 40, Height - 4, QStringLiteral("start"), QStringLiteral("final yield"));
    return svg + QStringLiteral("</svg>");
}

namespace {

// A legend entry: a short sample of the line or mark, then its name.
QString legendEntry(double x, const QString &sample, const QString &name) {
    return sample + text(x + 28, Height - 4, QStringLiteral("start"), name);
}

// The sample is 24 pixels long and legendEntry starts the name at 28, which leaves a gap of 4.
QString legendLine(double x, const QString &cls) {
    return QStringLiteral("<line class=\"%1 key\" x1=\"%2\" y1=\"%4\" x2=\"%3\" y2=\"%4\"/>")
        .arg(cls, px(x), px(x + 24), px(Height - 8));
}

} // namespace

// Points are spaced evenly by their position in the series, not by their time. The signals'
// indexes count in `chart.points`, so both have to come from the same series in the same order.
QString controlChart(const ControlChart &chart, const QString &context) {
    const Capability &c = chart.capability;
    const auto &limits = chart.individuals.limits;
    QString svg = open(
        QStringLiteral("control"), QStringLiteral("Control chart: %1, %2").arg(c.name, chart.model),
        QStringLiteral("%1 values in time order: an individuals chart with the centre line and the control "
                       "limits from the moving range, the check's pass limits, and %2 run-rule signals "
                       "marked.%3")
            .arg(QString::number(chart.points.size()), QString::number(chart.individuals.found.size()),
                 c.notNumbers > 0 ? QStringLiteral(" Left out: ") + notNumbersText(c.notNumbers) + '.'
                                  : QString()));
    // Has to come before the x scale and the date labels: size() - 1 would wrap round for an empty
    // list, and front() and back() need an element.
    if (chart.points.empty())
        return svg + text(Width / 2, Height / 2, QStringLiteral("middle"), QStringLiteral("No values.")) +
               QStringLiteral("</svg>");
    // The axis fits the values and every line drawn, so no limit falls off the chart.
    std::vector<double> span;
    for (const ChartPoint &p : chart.points)
        span.push_back(p.value);
    for (auto v : {c.low, c.high})
        if (v) span.push_back(*v);
    if (limits) span.insert(span.end(), {limits->lower, limits->upper});
    const Scale y = spanOf(span, Height - Bottom, Top);
    // A single point makes lo and hi both 0, and Scale then puts it in the middle.
    const Scale x{0, double(chart.points.size() - 1), Left + 8, Width - Right - 8};
    std::vector<double> labelled;
    // Pass limits claim their labels first, then the centre line, then the control limits.
    svg += limitLines(y, c, labelled);
    if (limits) {
        svg +=
            horizontal(y, limits->centre, QStringLiteral("mean"), QStringLiteral("centre line X̄"), labelled);
        // With no spread both control limits equal the centre and would only cover its line.
        if (limits->sigma > 0) {
            svg += horizontal(y, limits->upper, QStringLiteral("control"),
                              QStringLiteral("upper control limit X̄ + 2.66·MR̄"), labelled);
            svg += horizontal(y, limits->lower, QStringLiteral("control"),
                              QStringLiteral("lower control limit X̄ − 2.66·MR̄"), labelled);
        }
    }
    QString line, marks;
    const bool marked = chart.points.size() <= MostMarkedPoints;
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint &p = chart.points[i];
        const double cx = x.at(double(i)), cy = y.at(p.value);
        line += px(cx) + QLatin1Char(',') + px(cy) + QLatin1Char(' ');
        // A flagged point is drawn however many there are: it is what the chart is for.
        const bool flagged = isFlagged(chart.individuals.found, int(i));
        if (!marked && !flagged) continue;
        // The serial is encoded for the query first, then the whole address is escaped for the
        // attribute, as `context` brings its own ampersands. The single arg() call reads %10 as
        // the tenth place, not as %1 and a 0.
        marks += QStringLiteral("<a href=\"%1\"><circle class=\"point%2\" cx=\"%3\" cy=\"%4\" r=\"%5\">"
                                "<title>%6 %7: %8 %9%10</title></circle></a>")
                     .arg(escaped(QStringLiteral("/unit?serial=") + queryValue(p.serial) + context),
                          flagged ? QStringLiteral(" flagged") : QString(), px(cx), px(cy),
                          flagged ? QStringLiteral("4.5") : QStringLiteral("3"), escaped(p.serial),
                          escaped(shownTime(p.recordedAt)), fixed(p.value, 3), escaped(c.unit),
                          flagged ? QStringLiteral(" (flagged)") : QString());
    }
    svg += QStringLiteral("<polyline class=\"values\" points=\"%1\"/>").arg(line.trimmed()) + marks;
    if (c.notNumbers > 0)
        svg += text(Width - Right - 4, Top + 14, QStringLiteral("end"),
                    QStringLiteral("left out: ") + notNumbersText(c.notNumbers));
    svg += text(x.at(0), Height - Bottom + 15, QStringLiteral("start"),
                chart.points.front().recordedAt.left(10));
    svg += text(Width - Right, Height - Bottom + 15, QStringLiteral("end"),
                chart.points.back().recordedAt.left(10));
    // The legend in the chart itself, so a printout still says which line is which.
    svg +=
        QStringLiteral("<g class=\"legend\">") +
        legendEntry(Left, legendLine(Left, QStringLiteral("values")), QStringLiteral("values")) +
        legendEntry(Left + 100,
                    QStringLiteral("<circle class=\"point flagged key\" cx=\"%1\" cy=\"%2\" r=\"4.5\"/>")
                        .arg(px(Left + 112), px(Height - 8)),
                    QStringLiteral("flagged")) +
        legendEntry(Left + 200, legendLine(Left + 200, QStringLiteral("mean")), QStringLiteral("centre X̄")) +
        legendEntry(Left + 310, legendLine(Left + 310, QStringLiteral("control")),
                    QStringLiteral("control limits")) +
        legendEntry(Left + 450, legendLine(Left + 450, QStringLiteral("limit")),
                    QStringLiteral("pass limits")) +
        QStringLiteral("</g>");
    return svg + QStringLiteral("</svg>");
}

// `bins` has to be in ascending order: the first one's start and the last one's end are taken as
// the span of the data, and the same two are labelled under the axis.
QString histogramChart(const ControlChart &chart, const std::vector<HistogramBin> &bins) {
    const Capability &c = chart.capability;
    QString svg =
        open(QStringLiteral("histogram"), QStringLiteral("Histogram: %1, %2").arg(c.name, chart.model),
             QStringLiteral("%1 values in %2 bins with the limits.")
                 .arg(QString::number(chart.points.size()), QString::number(bins.size())));
    if (bins.empty())
        return svg + text(Width / 2, Height / 2, QStringLiteral("middle"), QStringLiteral("No values.")) +
               QStringLiteral("</svg>");
    std::vector<double> span{bins.front().from, bins.back().to};
    for (auto v : {c.low, c.high})
        if (v) span.push_back(*v);
    const Scale x = spanOf(span, Left + 8, Width - Right - 8);
    int most = 0;
    for (const HistogramBin &b : bins)
        most = std::max(most, b.count);
    const Scale y{0, double(most), Height - Bottom, Top + 8};
    for (const HistogramBin &b : bins) {
        // A bin of equal values has no width; give it a visible one.
        const double x0 = x.at(b.from), x1 = std::max(x.at(b.to), x0 + 4);
        // One pixel off the width keeps neighbouring bars apart, so the narrowest is 3 wide. SVG
        // places a rectangle by its upper left corner, so y is the bar's top and the height
        // reaches down to the zero line.
        svg += QStringLiteral(
                   "<rect class=\"bar\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"><title>%5 … %6 %7: "
                   "%8</title></rect>")
                   .arg(px(x0), px(y.at(b.count)), px(x1 - x0 - 1), px(y.at(0) - y.at(b.count)),
                        fixed(b.from, 3), fixed(b.to, 3), escaped(c.unit), QString::number(b.count));
    }
    if (c.low) svg += vertical(x, *c.low, QStringLiteral("limit"), QStringLiteral("lower limit"));
    if (c.high) svg += vertical(x, *c.high, QStringLiteral("limit"), QStringLiteral("upper limit"));
    svg += text(x.at(bins.front().from), Height - 12, QStringLiteral("start"), fixed(bins.front().from, 3));
    svg += text(x.at(bins.back().to), Height - 12, QStringLiteral("end"), fixed(bins.back().to, 3));
    svg += text(Left - 4, y.at(most) + 4, QStringLiteral("end"), QString::number(most));
    return svg + QStringLiteral("</svg>");
}

} // namespace korvane
