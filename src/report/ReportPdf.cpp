#include "report/ReportPdf.h"

#include "core/Errors.h"
#include "graphs/CurveGraphs.h"
#include "graphs/GraphFrame.h"
#include "graphs/GraphImages.h"
#include "graphs/GridGraphs.h"
#include "unit/TestParameters.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace korvane {

namespace {

// A surface that holds the whole graph with its legend and captions, as the window's does.
QImage surfaceFor(GraphKind kind, const Settings &s) {
    const GraphExtent e = graphFrame(kind, s.DotWidth, s.DotHeight).extent();
    QImage image(e.Right + 140, e.Bottom + 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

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

const QColor Green(0, 128, 0), Red(192, 0, 0), Grey(128, 128, 128), FailRow(255, 225, 225),
    HeadRow(230, 230, 230);

QColor verdictColour(UnitVerdict v) {
    return v == UnitVerdict::Pass ? Green : v == UnitVerdict::Fail ? Red : Grey;
}

class Layout {
public:
    Layout(QPagedPaintDevice &device, const ReportDocument &doc)
        : device_(device), doc_(doc), painter_(&device) {
        page_ = QRect(0, 0, device.width(), device.height());
        mm_ = device.logicalDpiX() / 25.4;
        y_ = 0;
    }
    bool ok() const { return painter_.isActive(); }

    void titleBlock() {
        setFont(16, true);
        line(QStringLiteral("Unit test report"));
        y_ += mm(2);
        const PsuProperties &p = doc_.psu;
        const QList<QPair<QString, QString>> rows{
            {QStringLiteral("Vendor:"), p.Vendor},
            {QStringLiteral("Model:"), p.Model},
            {QStringLiteral("Code:"), p.Code},
            {QStringLiteral("Rated power:"), ratedPowerText(p.Power)},
            {QStringLiteral("Serial number:"), p.SN},
            {QStringLiteral("Operator:"), doc_.operatorName},
            {QStringLiteral("Stand:"), doc_.standText},
            {QStringLiteral("Date:"), doc_.when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        };
        setFont(10, false);
        const int labelWidth = mm(35);
        for (const auto &[label, value] : rows) {
            const int h = painter_.fontMetrics().height();
            setFont(10, true);
            painter_.drawText(QRect(0, y_, labelWidth, h), Qt::AlignLeft | Qt::AlignVCenter, label);
            setFont(10, false);
            painter_.drawText(QRect(labelWidth, y_, page_.width() - labelWidth, h),
                              Qt::AlignLeft | Qt::AlignVCenter, value);
            y_ += h;
        }
        y_ += mm(4);
    }

    void verdict() {
        setFont(28, true);
        const QString text = doc_.report.verdictText();
        const int h = painter_.fontMetrics().height() + mm(4);
        const int w = painter_.fontMetrics().horizontalAdvance(text) + mm(12);
        painter_.fillRect(QRect(0, y_, w, h), verdictColour(doc_.report.verdict));
        painter_.setPen(Qt::white);
        painter_.drawText(QRect(0, y_, w, h), Qt::AlignCenter, text);
        painter_.setPen(Qt::black);
        y_ += h + mm(5);
    }

    void checks() {
        setFont(12, true);
        line(QStringLiteral("Checks"));
        y_ += mm(1);
        header();
        for (const CheckRow &r : doc_.report.checks)
            row(r.cells(), r.result == CheckResult::Fail);
        y_ += mm(5);
    }

    void graphs() {
        for (const ReportGraph &g : doc_.graphs) {
            setFont(11, true);
            const int captionHeight = painter_.fontMetrics().height() + mm(1);
            const double scale = double(page_.width()) / g.image.width();
            const int h = int(g.image.height() * scale);
            if (y_ + captionHeight + h > page_.height()) newPage();
            line(g.title);
            painter_.drawImage(QRect(0, y_, page_.width(), h), g.image);
            y_ += h + mm(5);
        }
    }

private:
    int mm(double v) const { return int(v * mm_); }
    void setFont(int points, bool bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(points);
        f.setBold(bold);
        painter_.setFont(f);
    }
    void line(const QString &text) {
        const int h = painter_.fontMetrics().height();
        if (y_ + h > page_.height()) newPage();
        painter_.drawText(QRect(0, y_, page_.width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
        y_ += h;
    }
    void newPage() {
        device_.newPage();
        y_ = 0;
    }
    std::array<int, 5> columns() const {
        const int w = page_.width();
        return {w * 9 / 100, w * 22 / 100, w * 23 / 100, w * 35 / 100, w * 11 / 100};
    }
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
    int pad() const { return mm(1); }
    void header() {
        setFont(9, true);
        cells({QStringLiteral("Test"), QStringLiteral("Check"), QStringLiteral("Limit"),
               QStringLiteral("Measured"), QStringLiteral("Result")},
              HeadRow, true);
    }
    void row(const QStringList &texts, bool failed) {
        setFont(9, false);
        if (y_ + rowHeight(texts) > page_.height()) {
            newPage();
            header();
            setFont(9, false);
        }
        cells(texts, failed ? FailRow : QColor(Qt::white), failed);
    }
    void cells(const QStringList &texts, const QColor &background, bool boldResult) {
        const int h = rowHeight(texts);
        const auto widths = columns();
        painter_.fillRect(QRect(0, y_, page_.width(), h), background);
        int x = 0;
        for (int i = 0; i < texts.size(); ++i) {
            const int w = widths[size_t(i)];
            const bool last = i == texts.size() - 1;
            if (last && boldResult) {
                QFont f = painter_.font();
                f.setBold(true);
                painter_.setFont(f);
            }
            painter_.drawText(QRect(x + pad(), y_ + pad(), w - 2 * pad(), h - 2 * pad()),
                              Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texts[i]);
            x += w;
        }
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
    int y_ = 0;
};

} // namespace

std::vector<ReportGraph> reportGraphs(const TestResultStore &store, const UnitRuns &runs,
                                      const Settings &settings, const PsuProperties &psu) {
    std::vector<ReportGraph> graphs;
    const auto paintFor = [&](const TestRun &run) {
        GraphPaint paint(store, psu);
        paint.dotShape = settings.DotShape;
        paint.dotWidth = settings.DotWidth;
        paint.dotHeight = settings.DotHeight;
        paint.colours = settings.Color;
        const TestParameters &p = run.parameters;
        paint.lowPowerText = QString::number(p.lowPower);
        paint.highPowerText = QString::number(p.highPower);
        paint.totalPowerText = QString::number(p.totalPower);
        paint.stbPowerText = QString::number(p.stbPower);
        paint.rails = p.rails;
        return paint;
    };
    for (TestKind test : AllTests) {
        const auto &run = runs.run(test);
        if (!run || run->received == 0) continue;
        const GraphPaint paint = paintFor(*run);
        switch (test) {
        case TestKind::Khx: {
            bool twelve = false;
            for (int c = 1; c <= ChannelCount; ++c) {
                if (!railHasData(*run, store, c, false)) continue;
                twelve = twelve || isHighVoltageChannel(c);
                QImage image = surfaceFor(GraphKind::Khx, settings);
                PaintKhxGraph(image, paint, c);
                graphs.push_back({QStringLiteral("KHX ") + railName(c), image});
            }
            QImage summary = surfaceFor(GraphKind::Khx, settings);
            if (twelve && PaintKhxSummaryGraph(summary, paint))
                graphs.push_back({QStringLiteral("KHX +12V Summary"), summary});
            break;
        }
        case TestKind::Pfc: {
            QImage pfc = surfaceFor(GraphKind::Pfc, settings), fan = surfaceFor(GraphKind::Fan, settings);
            if (PaintPfcGraph(pfc, paint)) graphs.push_back({QStringLiteral("PFC / Efficiency"), pfc});
            if (PaintFanTempGraph(fan, paint)) graphs.push_back({QStringLiteral("Temperature / Fans"), fan});
            break;
        }
        case TestKind::Noise:
            for (int c = 1; c <= ChannelCount; ++c) {
                if (!railHasData(*run, store, c, true)) continue;
                QImage image = surfaceFor(GraphKind::Noise, settings);
                PaintNoiseGraph(image, paint, FirstNoiseImage - 1 + c);
                graphs.push_back({QStringLiteral("Noise ") + railName(c), image});
            }
            break;
        case TestKind::Stb: {
            QImage image = surfaceFor(GraphKind::Stb, settings);
            if (PaintStbGraph(image, paint)) graphs.push_back({QStringLiteral("+5Vstb test"), image});
            break;
        }
        }
    }
    return graphs;
}

void paintReport(QPagedPaintDevice &device, const ReportDocument &document) {
    Layout layout(device, document);
    if (!layout.ok()) throw Failure(QStringLiteral("Cannot draw the report"));
    layout.titleBlock();
    layout.verdict();
    layout.checks();
    layout.graphs();
}

void writeReportPdf(const QString &path, const ReportDocument &document) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Unit test report ") + document.psu.SN);
        pdf.setCreator(QStringLiteral("Korvane ATE Control"));
        paintReport(pdf, document);
    }
    if (!file.commit()) throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace korvane
