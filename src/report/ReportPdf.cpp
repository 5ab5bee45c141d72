/*
 * Turns one unit's results into a paged report. reportGraphs picks the graphs that have points and
 * gives them a shared copy of the values. Layout then draws header, check tables and graphs down
 * the page, with y_ as the one cursor they share. paintReport must call its steps in order,
 * because each starts where the last left y_ and finish draws the last page's footer. writePdf
 * wraps that in a PDF writer for a memory buffer or a file, and the time helpers work out start
 * and duration from the same runs.
 */
#include "report/ReportPdf.h"

#include "core/Errors.h"
#include "graphs/CurveGraphs.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphImages.h"
#include "graphs/GridGraphs.h"
#include "platform/QtColour.h"
#include "unit/TestParameters.h"
#include "unit/VerdictColours.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// True at the first arrived point with a reading other than zero, so a rail that read 0 throughout
// counts as having no data. Points that did not arrive in this run are skipped, whatever the store
// holds for them. Point n counts along the rows: n / GridColumns is its row, the remainder its
// column.
bool railHasData(const TestRun &run, const TestResultStore &store, int channel, bool noise) {
    for (int n = 0; n < GridPoints; ++n) {
        if (!run.hasArrived(n)) continue;
        const int row = n / GridColumns, column = n % GridColumns;
        if (noise ? store.noise(channel, row, column) != 0 : store.khx(channel, row, column).Voltage != 0)
            return true;
    }
    return false;
}

// --- Layout ------------------------------------------------------------------------------

// In grey-scale print the failed verdict is a dark solid box, the passed one an outline, failed
// rows a light shade with the result in bold.
const QColor Grey(128, 128, 128), HeadRow(230, 230, 230);

// The number is both the sort key and the section index in checks(), so it must stay in step with
// the titles array there.
int rank(CheckResult r) {
    return r == CheckResult::Fail ? 0 : r == CheckResult::NotRun ? 1 : 2;
}

// Only exactly 1 takes the singular: "1 check", "2 checks".
QString countText(size_t n, const char *one, const char *many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// Draws in device pixels. Each drawing step starts at y_ and moves it down by what it used. The
// document is held by reference and must outlive the layout; the painter stays active on the
// device until the layout is destroyed.
class Layout {
public:
    Layout(QPagedPaintDevice &device, const ReportDocument &doc)
        : device_(device), doc_(doc), painter_(&device) {
        // Pixels per millimetre: 300 / 25.4 = 11.81 at 300 dpi, so mm(7) gives 82. The horizontal
        // resolution serves both axes.
        mm_ = device.logicalDpiX() / 25.4;
        page_ = QRect(0, 0, device.width(), device.height() - mm(7)); // the footer below
        y_ = 0;
    }
    bool ok() const { return painter_.isActive(); }

    void header() {
        const PsuProperties &p = doc_.psu;
        setFont(16, true);
        const int titleHeight = painter_.fontMetrics().height();
        painter_.drawText(QRect(0, y_, page_.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Unit test report"));
        setFont(10, false);
        // Drawn in the title's band, with the height measured in the 16 point font, so both texts
        // centre on the same line.
        painter_.drawText(QRect(0, y_, page_.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                          doc_.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        y_ += titleHeight + mm(3);

        // Blank parts are left out before joining, so a missing model leaves no empty ", , " in
        // the line. A power of 0 is left out too.
        QStringList unit;
        for (const QString &part : {p.Vendor, p.Model, p.Code})
            if (!part.trimmed().isEmpty()) unit << part.trimmed();
        if (p.Power > 0) unit << ratedPowerText(p.Power);
        const QList<QPair<QString, QString>> rows{
            {QStringLiteral("Unit:"), unit.join(QStringLiteral(", "))},
            {QStringLiteral("Serial number:"), p.SN},
            {QStringLiteral("Stand:"), doc_.standText},
            {QStringLiteral("Operator:"), doc_.operatorName},
            {QStringLiteral("Program version:"), doc_.programVersion},
        };
        QList<QPair<QString, QString>> shownRows = rows;
        // When the unit was tested is the runs' time (the log's, in a replay), not the report's.
        if (doc_.testedAt)
            shownRows.append(
                {QStringLiteral("Tested:"), doc_.testedAt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // This row is there even when the duration is unknown, as durationText then gives a dash;
        // the "Tested:" and "Re-judged:" rows are dropped when they have nothing to say.
        shownRows.append({QStringLiteral("Sequence duration:"), durationText(doc_.sequenceMs)});
        if (!doc_.rejudged.isEmpty()) shownRows.append({QStringLiteral("Re-judged:"), doc_.rejudged});
        const int top = y_;
        const int boxWidth = mm(62);
        // Labels are drawn in bold, so they are measured in bold; the widest one plus 3 mm sets
        // where the values begin.
        setFont(10, true);
        int labelWidth = 0;
        for (const auto &row : shownRows)
            labelWidth = std::max(labelWidth, painter_.fontMetrics().horizontalAdvance(row.first));
        labelWidth += mm(3);
        const int valueWidth = page_.width() - boxWidth - mm(4) - labelWidth;
        // Measures the value in the regular font it is drawn in, then moves y_ by the taller of
        // the label's line and the wrapped value. It relies on labelWidth being final.
        const auto drawRow = [&](const QString &label, const QString &value, int width) {
            setFont(10, false);
            const int h = painter_.fontMetrics().height();
            // An empty field says so rather than looking forgotten.
            const QString text = value.trimmed().isEmpty() ? QStringLiteral("\u2014") : value;
            // Wrapped, never cut: the unit's rating or the stand's name is what a signer checks.
            const bool fits = painter_.fontMetrics().horizontalAdvance(text) <= width;
            const int flags = Qt::AlignLeft | (fits ? Qt::AlignVCenter : Qt::AlignTop | Qt::TextWordWrap);
            // The height of 100 lines only gives the wrapping room to run down; the width is what
            // limits it.
            const int height =
                fits ? h
                     : painter_.fontMetrics().boundingRect(QRect(0, 0, width, 100 * h), flags, text).height();
            setFont(10, true);
            painter_.drawText(QRect(0, y_, labelWidth, h), Qt::AlignLeft | Qt::AlignVCenter, label);
            setFont(10, false);
            painter_.drawText(QRect(labelWidth, y_, width, std::max(h, height)), flags, text);
            y_ += std::max(h, height);
        };
        for (const auto &[label, value] : shownRows)
            drawRow(label, value, valueWidth);
        // Drawn after the rows because its height is theirs: more rows, or a wrapped value, make a
        // taller box.
        verdictBox(QRect(page_.width() - boxWidth, top, boxWidth, y_ - top));
        // Under the box, at the page's width: its fingerprint makes it long.
        y_ += mm(1);
        drawRow(QStringLiteral("Test plan:"), planMarkText(doc_.plan), page_.width() - labelWidth);
        y_ += mm(5);
    }

    // Failed checks first, then those that did not run, then the passed ones, each in report order.
    void checks() {
        std::vector<const CheckRow *> rows;
        for (const CheckRow &r : doc_.report.checks)
            rows.push_back(&r);
        std::stable_sort(rows.begin(), rows.end(), [](const CheckRow *a, const CheckRow *b) {
            return rank(a->result) < rank(b->result);
        });
        static const char *const titles[] = {"Failed checks", "Not run", "Passed checks"};
        for (int section = 0; section < 3; ++section) {
            std::vector<const CheckRow *> part;
            for (const CheckRow *r : rows)
                if (rank(r->result) == section) part.push_back(r);
            // Only the failed section is announced when it is empty; the other two are left out
            // without a word.
            if (section == 0 && part.empty()) {
                setFont(12, true);
                line(QStringLiteral("No check failed"));
                y_ += mm(4);
                continue;
            }
            if (part.empty()) continue;
            setFont(12, true);
            // Keeps room for about four title lines, so that a section title is not left at the
            // foot of a page without its table. Later breaks are made by row().
            if (y_ + 4 * painter_.fontMetrics().height() > page_.height()) newPage();
            line(QLatin1String(titles[section]) + QStringLiteral(" (%1)").arg(part.size()));
            y_ += mm(1);
            tableHeader();
            for (const CheckRow *r : part)
                row(r->cells(), r->result == CheckResult::Fail);
            y_ += mm(4);
        }
    }

    void graphs() {
        if (doc_.graphs.empty()) return;
        // The first page stays the summary.
        if (pageNumber_ == 1) newPage();
        // If the checks have already run past page 1, the first graph follows directly below them
        // instead of opening a new page.
        for (const ReportGraph &g : doc_.graphs) {
            setFont(11, true);
            const int captionHeight = painter_.fontMetrics().height() + mm(1);
            const QSize surface = reportGraphSize(g);
            // The height follows from the surface's aspect: a surface of 1000 by 500 on a page
            // 2000 wide becomes 1000 high.
            const int h = int(double(page_.width()) * surface.height() / surface.width());
            // Caption and graph are measured together, so a page break cannot part them.
            if (y_ + captionHeight + h > page_.height()) newPage();
            line(g.title);
            paintReportGraph(painter_, QRectF(0, y_, page_.width(), h), g);
            y_ += h + mm(5);
        }
    }

    // newPage() draws the footer of the page it leaves, so the last page gets its footer only
    // here.
    void finish() { footer(); }

private:
    int mm(double v) const { return int(v * mm_); }
    void setFont(int points, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(points);
        f.setBold(bold);
        painter_.setFont(f);
    }
    // Uses whatever font is set, so the caller sets it first; the text is one line and is not
    // wrapped.
    void line(const QString &text) {
        const int h = painter_.fontMetrics().height();
        if (y_ + h > page_.height()) newPage();
        painter_.drawText(QRect(0, y_, page_.width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += h;
    }
    // The footer comes first, while the painter is still on the old page and pageNumber_ still
    // names it.
    void newPage() {
        footer();
        device_.newPage();
        ++pageNumber_;
        y_ = 0;
    }
    // The serial number on every page, so loose sheets find their unit.
    void footer() {
        // The caller's font is put back because a page break can fall between its setFont and its
        // drawing, as in line(). The pen is left black, which the text and table code counts on.
        const QFont kept = painter_.font();
        setFont(8, false);
        painter_.setPen(Grey);
        // Lies in the 7 mm that the constructor took off page_: a 3 mm gap, then 4 mm of text.
        const QRect area(0, page_.height() + mm(3), page_.width(), mm(4));
        painter_.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          doc_.psu.SN + QStringLiteral("  ") + doc_.report.verdictText());
        painter_.drawText(area, Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("Page %1").arg(pageNumber_));
        painter_.setPen(Qt::black);
        painter_.setFont(kept);
    }
    // Changes pen, brush and font freely, since save and restore bracket the whole drawing.
    void verdictBox(const QRect &box) {
        const UnitVerdict v = doc_.report.verdict;
        const QColor colour = toQColor(verdictColour(v));
        painter_.save();
        if (v == UnitVerdict::Fail) {
            painter_.fillRect(box, colour);
            painter_.setPen(Qt::white);
        } else {
            // A pen is centred on the edge it draws, so the rectangle is moved in by half its
            // width to keep the outline inside the box. The dashed line tells an incomplete unit
            // from a passed one without colour.
            const int w = mm(1.2);
            painter_.setPen(QPen(colour, w, v == UnitVerdict::Pass ? Qt::SolidLine : Qt::DashLine));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            painter_.setPen(v == UnitVerdict::Pass ? colour : QColor(Qt::black));
        }
        // As big as the box takes: "INCOMPLETE" is twice as long as "PASS".
        const QString verdict = doc_.report.verdictText();
        // Steps down from 34 points until the word fits the width less 8 mm, and stops at 12 even
        // if it does not. The font left set is the chosen one, which the next measurement needs.
        int points = 34;
        for (setFont(points, true); points > 12; setFont(--points, true))
            if (painter_.fontMetrics().horizontalAdvance(verdict) <= box.width() - mm(8)) break;
        const int big = painter_.fontMetrics().height();
        setFont(10, false);
        const int small = painter_.fontMetrics().height();
        // Why a unit is INCOMPLETE (an abort) belongs beside the word, not only in a row below.
        const QString &reason = doc_.report.reason;
        constexpr int ReasonFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const int reasonWidth = box.width() - mm(4);
        // Measured with the 10 point font set just above; the reason is drawn in that font, so the
        // two must change together.
        const int reasonHeight =
            reason.isEmpty()
                ? 0
                : painter_.boundingRect(QRect(0, 0, reasonWidth, box.height()), ReasonFlags, reason).height();
        // Centres word, summary and reason as one stack: in a box 400 high with parts of 140, 40
        // and 40, the word starts (400 - 220) / 2 = 90 below the top.
        const int top = box.top() + (box.height() - big - small - reasonHeight) / 2;
        setFont(points, true);
        painter_.drawText(QRect(box.left(), top, box.width(), big), Qt::AlignCenter, verdict);
        setFont(10, false);
        painter_.drawText(QRect(box.left(), top + big, box.width(), small), Qt::AlignCenter, summary());
        if (reasonHeight > 0)
            painter_.drawText(QRect(box.left() + mm(2), top + big + small, reasonWidth, reasonHeight),
                              ReasonFlags, reason);
        painter_.restore();
    }
    // Failures take precedence: with 2 failed and 3 not run among 20, the text is "2 checks of 20
    // failed" and the ones not run go unmentioned.
    QString summary() const {
        size_t failed = 0, notRun = 0;
        for (const CheckRow &r : doc_.report.checks) {
            failed += r.result == CheckResult::Fail;
            notRun += r.result == CheckResult::NotRun;
        }
        const size_t all = doc_.report.checks.size();
        if (failed > 0)
            return countText(failed, "check", "checks") + QStringLiteral(" of %1 failed").arg(all);
        if (notRun > 0)
            return countText(notRun, "check", "checks") + QStringLiteral(" of %1 not run").arg(all);
        return QStringLiteral("all %1 checks passed").arg(all);
    }
    // Shares of the page width in the order of the table's titles, adding up to 100. The array has
    // five entries and is indexed by cell, so a row may not have more than five cells.
    std::array<int, 5> columns() const {
        const int w = page_.width();
        return {w * 11 / 100, w * 22 / 100, w * 22 / 100, w * 34 / 100, w * 11 / 100};
    }
    // The tallest wrapped cell plus padding above and below. It measures in the painter's current
    // font, so the font must be set before the call.
    int rowHeight(const QStringList &cells) {
        const auto widths = columns();
        int h = 0;
        for (int i = 0; i < cells.size(); ++i)
            h = std::max(h, painter_
                                .boundingRect(QRect(0, 0, widths[size_t(i)] - 2 * pad(), 100000),
                                              Qt::TextWordWrap, cells[i])
                                .height());
        return h + 2 * pad();
    }
    int pad() const { return mm(0.8); }
    void tableHeader() {
        setFont(9, true);
        cells({QStringLiteral("Test"), QStringLiteral("Check"), QStringLiteral("Limit"),
               QStringLiteral("Measured"), QStringLiteral("Result")},
              HeadRow, true);
    }
    void row(const QStringList &texts, bool failed) {
        setFont(9, false);
        // A row is moved whole to the next page, where the titles are repeated. tableHeader()
        // leaves a bold font behind, hence the second setFont.
        if (y_ + rowHeight(texts) > page_.height()) {
            newPage();
            tableHeader();
            setFont(9, false);
        }
        cells(texts, failed ? toQColor(FailedRowColour) : QColor(Qt::white), failed);
    }
    void cells(const QStringList &texts, const QColor &background, bool boldResult) {
        const int h = rowHeight(texts);
        const auto widths = columns();
        painter_.fillRect(QRect(0, y_, page_.width(), h), background);
        int x = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const int w = widths[size_t(i)];
            const bool last = i == texts.size() - 1;
            // Only the last cell, the result, turns bold here. The font stays bold afterwards, so
            // callers set their own before the next text.
            if (last && boldResult) {
                QFont f = painter_.font();
                f.setBold(true);
                painter_.setFont(f);
            }
            painter_.drawText(QRect(x + pad(), y_ + pad(), w - 2 * pad(), h - 2 * pad()),
                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts[i]);
            x += w;
        }
        // A pen of width 0 draws the thinnest line the device has, at whatever resolution.
        painter_.setPen(QPen(Grey, 0));
        painter_.drawLine(0, y_ + h, page_.width(), y_ + h);
        painter_.setPen(Qt::black);
        y_ += h;
    }

    QPagedPaintDevice &device_;
    const ReportDocument &doc_;
    QPainter painter_;
    QRect page_;
    double mm_ = 1;
    // Top of the free space on the current page, in pixels; newPage() sets it back to 0.
    int y_ = 0;
    int pageNumber_ = 1;
};

// An image number without an entry is taken as a KHX graph, in line with the last branch of
// paintReportGraph, so that size and painter agree.
GraphKind kindOf(const ReportGraph &graph) {
    const GraphImage *image = graphImageOf(graph.image);
    return image ? image->kind : GraphKind::Khx;
}

} // namespace

std::vector<ReportGraph> reportGraphs(const TestResultStore &store, const UnitRuns &runs,
                                      const Settings &settings, const PsuProperties &psu) {
    std::vector<ReportGraph> graphs;
    // One copy serves all graphs. Each holds a share of it, so the graphs stay valid after the
    // caller's store changes or goes.
    const auto values = std::make_shared<const TestResultStore>(store);
    const auto paintFor = [&](const TestRun &run) {
        GraphPaint paint(*values, psu);
        paint.dotShape = settings.DotShape;
        paint.dotWidth = settings.DotWidth;
        paint.dotHeight = settings.DotHeight;
        paint.colours = settings.Color;
        // Powers, rails and steps come from the run, while dot shape, size and colours come from
        // the settings passed in.
        const TestParameters &p = run.parameters;
        paint.lowPowerText = QString::number(p.lowPower);
        paint.highPowerText = QString::number(p.highPower);
        paint.totalPowerText = QString::number(p.totalPower);
        paint.stbPowerText = QString::number(p.stbPower);
        paint.rails = p.rails;
        paint.steps = p.steps;
        return paint;
    };
    const auto add = [&](const QString &title, int image, const GraphPaint &paint) {
        graphs.push_back({title, image, values, paint});
    };
    for (TestKind test : AllTests) {
        const auto &run = runs.run(test);
        // A test that never ran and one that received no points are both left out.
        if (!run || run->received == 0) continue;
        const GraphPaint paint = paintFor(*run);
        switch (test) {
        case TestKind::Khx: {
            // Set once any high voltage channel has data; without one, or with no rails in the
            // run's parameters, the summary is not added. For these graphs the channel number is
            // also the image number.
            bool twelve = false;
            for (int c = 1; c <= ChannelCount; ++c) {
                if (!railHasData(*run, *values, c, false)) continue;
                twelve = twelve || isHighVoltageChannel(c);
                add(QStringLiteral("KHX ") + railName(c), c, paint);
            }
            if (twelve && paint.rails != 0) add(QStringLiteral("KHX +12V Summary"), SummaryImage, paint);
            break;
        }
        // Both graphs are added as soon as the run has points; their values are not checked for
        // zero as the rails' are.
        case TestKind::Pfc:
            add(QStringLiteral("PFC / Efficiency"), PfcImage, paint);
            add(QStringLiteral("Temperature / Fans"), FanImage, paint);
            break;
        case TestKind::Noise:
            // Noise images are numbered on from FirstNoiseImage, so channel 1 gets that number
            // itself and channel 3 gets FirstNoiseImage + 2.
            for (int c = 1; c <= ChannelCount; ++c)
                if (railHasData(*run, *values, c, true))
                    add(QStringLiteral("Noise ") + railName(c), FirstNoiseImage - 1 + c, paint);
            break;
        case TestKind::Stb:
            add(QStringLiteral("+5Vstb test"), StbImage, paint);
            break;
        }
    }
    return graphs;
}

QSize reportGraphSize(const ReportGraph &graph) {
    return graphSurface(kindOf(graph), graph.paint.dotWidth, graph.paint.dotHeight);
}

// The graph painters work in surface pixels, and the transform maps those onto the target: a
// surface 500 wide on a target 2000 wide is scaled by 4. Each axis has its own factor, so a target
// of another aspect stretches the graph. Restoring the painter gives the caller its own
// coordinates back.
void paintReportGraph(QPainter &painter, const QRectF &target, const ReportGraph &graph) {
    const QSize surface = reportGraphSize(graph);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / surface.width(), target.height() / surface.height());
    const GraphPaint &paint = graph.paint;
    const int n = graph.image;
    if (n == SummaryImage)
        PaintKhxSummaryGraph(painter, paint);
    else if (n == PfcImage)
        PaintPfcGraph(painter, paint);
    else if (n == FanImage)
        PaintFanTempGraph(painter, paint);
    else if (n == StbImage)
        PaintStbGraph(painter, paint);
    else if (n >= FirstNoiseImage && n <= LastNoiseImage)
        PaintNoiseGraph(painter, paint, n);
    else
        PaintKhxGraph(painter, paint, n);
    painter.restore();
}

namespace {

// Every run of the unit, the complete ones a later run of their test followed included.
template <typename F> void forEachRun(const UnitRuns &runs, F f) {
    // Goes test by test, not by time, so callers must take the minimum and maximum themselves and
    // not trust the order.
    for (TestKind test : AllTests) {
        for (const EarlierRun &e : runs.earlierRuns(test))
            f(e.run);
        if (const auto &run = runs.run(test)) f(*run);
    }
}

} // namespace

std::optional<int64_t> sequenceDuration(const UnitRuns &runs) {
    std::optional<int64_t> first, last;
    bool known = true;
    // One run without usable times makes the whole duration unknown. Otherwise pauses between runs
    // count: runs from 1000 to 5000 and from 7000 to 9000 ms give 8000.
    forEachRun(runs, [&](const TestRun &run) {
        if (run.fromFile || run.running() || run.endedMs < run.startedMs) known = false;
        first = std::min(first.value_or(run.startedMs), run.startedMs);
        last = std::max(last.value_or(run.endedMs), run.endedMs);
    });
    if (!first || !known) return std::nullopt;
    return *last - *first;
}

QString rejudgedText(const QString &log, const QString &settings, const QDateTime &when) {
    // All three texts go in with one arg() call, so a file name that contains "%2" is not itself
    // taken for a placeholder.
    return QStringLiteral("from the traffic log %1 with %2, on %3")
        .arg(QFileInfo(log).fileName(),
             settings.isEmpty() ? QStringLiteral("the default settings")
                                : QStringLiteral("the settings ") + QFileInfo(settings).fileName(),
             when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

std::optional<int64_t> firstRunStart(const UnitRuns &runs) {
    std::optional<int64_t> first;
    bool known = true;
    // A run still going counts here, unlike in sequenceDuration, because its start is already
    // known.
    forEachRun(runs, [&](const TestRun &run) {
        if (run.fromFile) known = false;
        first = std::min(first.value_or(run.startedMs), run.startedMs);
    });
    return known ? first : std::nullopt;
}

QString durationText(std::optional<int64_t> ms) {
    if (!ms || *ms < 0) return QStringLiteral("\u2014");
    // Rounded to whole seconds before splitting, so 59600 ms becomes "1 min 00 s" and not "60 s".
    // 3725 seconds split into 1, 62 % 60 = 2 and 5: "1 h 02 min 05 s".
    const int64_t seconds = (*ms + 500) / 1000;
    const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h > 0) return QStringLiteral("%1 h %2 min %3 s").arg(h).arg(two(m), two(s));
    if (m > 0) return QStringLiteral("%1 min %2 s").arg(m).arg(two(s));
    return QStringLiteral("%1 s").arg(s);
}

void paintReport(QPagedPaintDevice &device, const ReportDocument &document) {
    Layout layout(device, document);
    // The painter was started in the constructor; if the device refused it, this stops before
    // anything is drawn.
    if (!layout.ok()) throw Failure(QStringLiteral("Cannot draw the report"));
    layout.header();
    layout.checks();
    layout.graphs();
    layout.finish();
}

namespace {

// Page size, margins and resolution must be set before paintReport, because Layout reads the
// device's size and dpi once, at the start. The A4 page less its margins leaves 180 by 267 mm. The
// writer is gone on return, so the callers then have a finished PDF.
void writePdf(QIODevice &device, const ReportDocument &document) {
    QPdfWriter pdf(&device);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Unit test report ") + document.psu.SN);
    pdf.setCreator(QStringLiteral("Korvane ATE Control"));
    paintReport(pdf, document);
}

} // namespace

QByteArray reportPdf(const ReportDocument &document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writePdf(buffer, document);
    return bytes;
}

void writeReportPdf(const QString &path, const ReportDocument &document) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // If this throws, the file is destroyed without a commit and an existing report at the path
    // stays as it was. Write errors met while painting show up in commit().
    writePdf(file, document);
    if (!file.commit()) throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace korvane
