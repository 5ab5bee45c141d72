#include "graphs/GraphFrame.h"
#include "operations/results/RandomResults.h"
#include "platform/QtColour.h"
#include "report/ReportPdf.h"
#include "support/OneRailUnit.h"
#include "unit/UnitChecks.h"

#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// What a poppler tool prints for the PDF (poppler-utils is one of the test's dependencies).
QString poppler(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed (poppler-utils is needed)";
        return {};
    }
    // Ligatures ("ﬃ") as their letters.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QString pageText(const QString &pdf, int page) {
    const QString n = QString::number(page);
    return poppler("pdftotext", {"-layout", "-f", n, "-l", n, pdf, "-"});
}

// The report tests' one-rail unit: its cross-load run failed at one point and passed at the
// other, its +5Vstb run passed, and without switching reports one check did not run: every kind
// of row for the first page.
class FirstPage : public ::testing::Test, protected korvane::test::OneRailUnit {
protected:
    ReportDocument document() const {
        ReportDocument doc{psu,
                           "J. Doe",
                           "bench-pc-3, /dev/ttyUSB0",
                           QDateTime(QDate(2026, 12, 15), QTime(10, 30)),
                           ComputeUnitReport({runs, settings, psu.Power}),
                           reportGraphs(*store, runs, settings, psu)};
        doc.sequenceMs = sequenceDuration(runs);
        return doc;
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(FirstPage, VerdictThenFailedThenNotRunThenPassedChecks) {
    writeReportPdf(path("r.pdf"), document());
    const QString page = pageText(path("r.pdf"), 1);
    const auto at = [&](const char *text) {
        const qsizetype i = page.indexOf(QLatin1String(text));
        EXPECT_GE(i, 0) << text << " is not on page 1:\n" << page.toStdString();
        return i;
    };
    // Told apart by what they measured: a check's name may wrap in its cell.
    const qsizetype verdict = at("FAIL"), failed = at("1 of 2 points outside"),
                    notRun = at("2 of 12000 points"), passed = at("0 of 2 points outside"),
                    stbPassed = at("0 of 1 steps outside");
    EXPECT_LT(verdict, failed);
    EXPECT_LT(failed, notRun);
    EXPECT_LT(notRun, passed);
    EXPECT_LT(notRun, stbPassed);
    EXPECT_TRUE(page.contains("1 check of")) << page.toStdString();
    // The graphs begin on page 2: the first page is the answer alone.
    EXPECT_FALSE(page.contains("KHX +3.3V"));
    EXPECT_TRUE(pageText(path("r.pdf"), 2).contains("KHX +3.3V"));
}

TEST_F(FirstPage, HeaderNamesUnitStandOperatorVersionAndDuration) {
    writeReportPdf(path("r.pdf"), document());
    const QString page = pageText(path("r.pdf"), 1);
    for (const char *expected : {"Acme, PX-500, A1, 500 W", "SN-0042-XY", "bench-pc-3, /dev/ttyUSB0",
                                 "J. Doe", KORVANE_VERSION_TEXT, "4 min 12 s", "2026-12-15 10:30"})
        EXPECT_TRUE(page.contains(QLatin1String(expected))) << expected << "\n" << page.toStdString();
    EXPECT_TRUE(poppler("pdfinfo", {path("r.pdf")}).contains("pts (A4)"));
}

TEST_F(FirstPage, FieldsNotKnownShowADash) {
    psu.SN.clear();
    ReportDocument doc = document();
    doc.operatorName.clear();
    doc.sequenceMs.reset();
    writeReportPdf(path("r.pdf"), doc);
    const QString page = pageText(path("r.pdf"), 1);
    for (const char *label : {"Serial number:", "Operator:", "Sequence duration:"})
        EXPECT_TRUE(page.contains(QRegularExpression(QLatin1String(label) + QStringLiteral(" +\u2014"))))
            << label << "\n"
            << page.toStdString();
}

TEST_F(FirstPage, PassedUnitSaysNoCheckFailed) {
    store->khx(4, 59, 199) = {12.0f, 25.0f};
    runs.powerGoodOn(250);
    runs.powerGoodOff(30);
    settings.verdicts.RequireSwitching = false;
    ReportDocument doc = document();
    ASSERT_NE(doc.report.verdict, UnitVerdict::Fail);
    writeReportPdf(path("r.pdf"), doc);
    const QString page = pageText(path("r.pdf"), 1);
    EXPECT_LT(page.indexOf(doc.report.verdictText()), page.indexOf("No check failed")) << page.toStdString();
    EXPECT_FALSE(page.contains("Failed checks"));
}

TEST_F(FirstPage, AnAbortedUnitSaysWhyBesideItsVerdict) {
    runs.abortedAt(QStringLiteral("switching off"));
    writeReportPdf(path("r.pdf"), document());
    const QString page = pageText(path("r.pdf"), 1);
    const qsizetype reason = page.indexOf("aborted by the operator at"); // it may wrap in the box
    EXPECT_GE(reason, 0) << page.toStdString();
    EXPECT_LT(reason, page.indexOf("1 of 2 points outside")) << page.toStdString();
}

// The store's copy is the report's: a store changed after the document was made does not show.
TEST_F(FirstPage, GraphsKeepTheValuesTheyWereMadeWith) {
    const auto graphs = reportGraphs(*store, runs, settings, psu);
    store->khx(4, 59, 199) = {12.0f, 25.0f};
    EXPECT_FLOAT_EQ(graphs.front().values->khx(4, 59, 199).Voltage, 11.2f);
}

// A +5Vstb run of ten steps spreads them over the load axis of its graph, as the check row
// reports them, rather than filling the first tenth and dropping to the axis.
TEST_F(FirstPage, CurvesTakeTheirRunsStepCount) {
    const TestParameters tenSteps{300, 1200, 1500, 1, 0, 10, 50};
    runs.startSent(TestKind::Stb, tenSteps, 300'000);
    runs.pointArrived(TestKind::Stb, 0, 301'000, tenSteps);
    const auto graphs = reportGraphs(*store, runs, settings, psu);
    ASSERT_EQ(graphs.back().title, "+5Vstb test");
    EXPECT_EQ(graphs.back().paint.steps, 10);
    EXPECT_EQ(graphs.back().paint.stbPowerText, "50");
}

// The graph drawn for a page at twice the screen's size: the out-of-limit dot in its colour for
// every dot shape, and the grid ending where it ends on screen.
class PrintedDots : public FirstPage, public ::testing::WithParamInterface<uint8_t> {};
TEST_P(PrintedDots, InTheGraphColoursAtTheirPlaces) {
    settings.DotShape = GetParam();
    const auto graphs = reportGraphs(*store, runs, settings, psu);
    const ReportGraph &twelve = graphs[3];
    ASSERT_EQ(twelve.title, "KHX +12V1");
    const QSize surface = reportGraphSize(twelve);
    QImage page(surface * 2, QImage::Format_RGB32);
    page.fill(Qt::black);
    {
        QPainter painter(&page);
        paintReportGraph(painter, QRectF(QPointF(0, 0), QSizeF(surface * 2)), twelve);
    }
    const GraphFrame f = graphFrame(GraphKind::Khx, settings.DotWidth, settings.DotHeight);
    const QPoint dot(61 + 199 * f.DW + f.DW / 2, f.Bottom - 60 * f.DH + f.DH / 2);
    const QRgb background = toQColor(settings.graphColour(BackgroundColour)).rgb();
    EXPECT_EQ(page.pixel(dot * 2), toQColor(settings.graphColour(1)).rgb());
    EXPECT_EQ(page.pixel((dot + QPoint(f.DW, 0)) * 2), background);
    EXPECT_EQ(page.pixel(surface.width() * 2 - 1, surface.height() * 2 - 1), background);
}
INSTANTIATE_TEST_SUITE_P(Shapes, PrintedDots, ::testing::Values(uint8_t(0), uint8_t(1), uint8_t(2)));

// A unit whose four runs reported every point, with demonstration data: every graph there is.
TEST(FullUnitPdf, SmallWithEveryGraphDrawnNotPasted) {
    QTemporaryDir dir;
    UnitRuns runs;
    const Settings settings = defaultSettings();
    PsuProperties psu = defaultPsuProperties();
    psu.SN = "FULL-1";
    psu.Power = 1400;
    const TestParameters p = parametersOf(settings.autoTest);
    for (TestKind test : AllTests) {
        runs.startSent(test, p, 0);
        runs.testStarted(test, 0, p);
        for (int n = 0; n < storePoints(test); ++n)
            runs.pointArrived(test, n, 1, p);
        runs.testEnded(test, RunState::Ended, 2);
    }
    MersenneRandom random(1);
    FillRandomResults(runs.values(), random);
    ReportDocument doc{psu,
                       "Op",
                       "Stand",
                       QDateTime::currentDateTime(),
                       ComputeUnitReport({runs, settings, psu.Power}),
                       reportGraphs(runs.values(), runs, settings, psu)};
    ASSERT_EQ(doc.graphs.size(), 26u);
    const QString pdf = dir.filePath("full.pdf");
    writeReportPdf(pdf, doc);
    EXPECT_LT(QFileInfo(pdf).size(), 2'000'000);

    // Titles, and the painters' own texts (legends, axis units) as text: drawn, not a picture.
    const QString words = poppler("pdftotext", {pdf, "-"});
    for (const ReportGraph &g : doc.graphs)
        EXPECT_TRUE(words.contains(g.title)) << g.title.toStdString();
    for (const char *painted : {"Power factor", "FAN 2", "+12V8 Noise", "+12V Summary", ">+5"})
        EXPECT_TRUE(words.contains(QLatin1String(painted))) << painted;

    // The only pictures are the 23 dot maps, one pixel per dot.
    const QStringList images = poppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 23);
    for (const QString &line : images) {
        const QStringList cells = line.simplified().split(' ');
        ASSERT_GT(cells.size(), 4) << line.toStdString();
        EXPECT_EQ(cells[3] + "x" + cells[4], "200x60") << line.toStdString();
    }
}

struct DurationCase {
    std::optional<int64_t> ms;
    const char *text;
};
class Durations : public ::testing::TestWithParam<DurationCase> {};
TEST_P(Durations, ReadAtAGlance) {
    EXPECT_EQ(durationText(GetParam().ms), QString::fromUtf8(GetParam().text));
}
INSTANTIATE_TEST_SUITE_P(Texts, Durations,
                         ::testing::Values(DurationCase{std::nullopt, "\u2014"}, DurationCase{-5, "\u2014"},
                                           DurationCase{0, "0 s"}, DurationCase{35'499, "35 s"},
                                           DurationCase{35'500, "36 s"}, DurationCase{252'400, "4 min 12 s"},
                                           DurationCase{3'725'000, "1 h 02 min 05 s"}));

TEST(SequenceDuration, FromTheFirstStartToTheLastEnd) {
    UnitRuns runs;
    EXPECT_EQ(sequenceDuration(runs), std::nullopt);
    const TestParameters p{300, 1200, 1500, 1, 0, 200, 25};
    runs.startSent(TestKind::Pfc, p, 5'000);
    runs.testStarted(TestKind::Pfc, 5'000, p);
    runs.pointArrived(TestKind::Pfc, 0, 6'000, p);
    EXPECT_EQ(sequenceDuration(runs), std::nullopt); // still running
    runs.testEnded(TestKind::Pfc, RunState::Ended, 9'000);
    runs.startSent(TestKind::Khx, p, 1'000);
    runs.testStarted(TestKind::Khx, 1'000, p);
    runs.testEnded(TestKind::Khx, RunState::Stopped, 4'000);
    EXPECT_EQ(sequenceDuration(runs), 8'000);

    // Read from a data file: the runs keep no times.
    runs.values().PfcResults[0] = {90, 80};
    UnitRuns loaded;
    loaded.loadFrom(runs.values(), {}, p, 20'000);
    EXPECT_EQ(sequenceDuration(loaded), std::nullopt);
}

} // namespace
