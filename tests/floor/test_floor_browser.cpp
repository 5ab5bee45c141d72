// The built korvane-floor in a real browser: headless Chromium loads every page from a server
// this test starts, the figures are read from the DOM the browser built, and a screenshot of
// each page shows that its charts drew. The screenshots stay in the build folder to look at.
#include "FloorRecords.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace korvane::test {

namespace {

constexpr int Patience = 180000; // a browser starting on a busy machine

struct FloorBrowser : ::testing::Test {
    QTemporaryDir folder;
    QProcess floor;
    QString base;

    void SetUp() override {
        {
            ResultsDatabase writer =
                ResultsDatabase::sqlite(folder.filePath(QStringLiteral("results.sqlite")));
            recordFloor(writer);
        }
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\r\nDriver=sqlite\r\nPath=results.sqlite\r\n[Floor]\r\nTimeZone=UTC\r\n"
                  "Shifts=06:00 Early, 14:00 Late, 22:00 Night\r\n");
        ini.close();
        floor.start(QStringLiteral(KORVANE_FLOOR_PROGRAM),
                    {QStringLiteral("--settings"), ini.fileName(), QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1:0")});
        ASSERT_TRUE(floor.waitForStarted(Patience));
        // It says where it serves once it listens; port 0 let it take a free one.
        const QRegularExpression serving(QStringLiteral("on (http://127\\.0\\.0\\.1:\\d+)/"));
        QString said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                said += QString::fromUtf8(floor.readAllStandardOutput());
                return serving.match(said).hasMatch() || floor.state() == QProcess::NotRunning;
            },
            Patience))
            << said.toStdString();
        ASSERT_TRUE(serving.match(said).hasMatch())
            << said.toStdString() << floor.readAllStandardError().toStdString();
        base = serving.match(said).captured(1);
    }

    // GoogleTest calls this even after a failed assertion in SetUp, so the server may not be
    // running. One that ignores terminate() for as long as Patience is killed.
    void TearDown() override {
        floor.terminate();
        if (!floor.waitForFinished(Patience)) floor.kill();
    }

    // Runs the browser once, blocks until it exits and returns what it printed. The fresh profile
    // keeps cache and state out of the next run, and is declared before browser so that the
    // directory outlives the process. A failure is recorded without stopping the caller, which may
    // then get an empty result.
    QByteArray chromium(const QStringList &what) {
        QTemporaryDir profile;
        QProcess browser;
        browser.setProcessChannelMode(QProcess::SeparateChannels);
        browser.start(QStringLiteral("chromium"),
                      QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                  QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                  QStringLiteral("--user-data-dir=") + profile.path(),
                                  QStringLiteral("--window-size=1000,1600")} +
                          what);
        EXPECT_TRUE(browser.waitForStarted(Patience)) << "chromium is missing: scripts/deps.sh installs it";
        EXPECT_TRUE(browser.waitForFinished(Patience));
        EXPECT_EQ(browser.exitCode(), 0) << browser.readAllStandardError().toStdString();
        return browser.readAllStandardOutput();
    }

    QString dom(const QString &path) {
        // The parsed tree is written back out as HTML, so the escaping in this text is the
        // browser's and not the server's.
        return QString::fromUtf8(chromium({QStringLiteral("--dump-dom"), base + path}));
    }

    // The page as the browser painted it, kept beside the build to look at.
    QImage screenshot(const QString &path, const QString &name) {
        const QString dir = QStringLiteral(KORVANE_FLOOR_SCREENSHOTS);
        QDir().mkpath(dir);
        const QString file = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        // Removes the picture of an earlier run. If the browser then writes none, the QImage is
        // null and the colour counts come out as 0.
        QFile::remove(file);
        chromium({QStringLiteral("--screenshot=") + file, base + path});
        return QImage(file);
    }
};

// Pixels of a chart's line or bar colour: a chart that did not draw has none.
int pixelsNear(const QImage &image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added, and a sum under 40 lets slightly blended
            // edge pixels count. For the colour 31, 95, 191 the pixel 41, 105, 201 is 30 away and
            // counts; white is 448 away and does not.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40)
                ++n;
        }
    return n;
}

int count(const QString &text, const QString &pattern) {
    return int(text.count(QRegularExpression(pattern)));
}

// Fixed dates, so the queries do not depend on the day the test runs. Both ends are included:
// three days, three day circles.
const QString Range = QStringLiteral("from=2026-05-04&to=2026-05-06");

// The path a link leads to, as the browser would follow it: the first href after `marker`
// (the link's id or its text) with its entities read.
QString hrefAfter(const QString &page, const QString &pattern) {
    const auto m = QRegularExpression(pattern).match(page);
    EXPECT_TRUE(m.hasMatch()) << pattern.toStdString();
    return m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QStringList paretoChecks(const QString &page) {
    QStringList out;
    const QString table =
        page.section(QStringLiteral("<table id=\"pareto\">"), 1).section(QStringLiteral("</table>"), 0, 0);
    auto it = QRegularExpression(QStringLiteral("<a href=\"/units[^\"]*\">([^<]*)</a>")).globalMatch(table);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

TEST_F(FloorBrowser, EveryPageShowsItsFiguresAndItsChartsDraw) {
    const QString overview = dom(QStringLiteral("/?") + Range);
    // The "All units" row: 6 units first tested in the range, 10 attempts of which 4 retests,
    // first-pass 2 of 6, final 2 of 6, 2 INCOMPLETE.
    EXPECT_TRUE(overview.contains(QRegularExpression(
        QStringLiteral("<table id=\"total\">.*<td>6</td><td>10</td><td class=\"retests\">4</td>"
                       "<td class=\"fpy\">33\\.3 %</td><td class=\"final\">33\\.3 %</td><td>2</td>"))))
        << overview.toStdString();
    EXPECT_EQ(count(overview, QStringLiteral("<circle class=\"day\"")), 3);
    EXPECT_TRUE(overview.contains(QStringLiteral("+12V1 regulation</a></td><td>3</td><td>60.0 %</td>")));
    EXPECT_TRUE(overview.contains(QStringLiteral("<title>Yield per day</title>")));
    // The 6th alone: its units by shift and by hour (SN-5's retest at 08:00, SN-6's at 09:00, the
    // hostile unit at 13:00, all in the early shift).
    const QString day = dom(QStringLiteral("/?from=2026-05-06&to=2026-05-06"));
    EXPECT_TRUE(
        day.contains(QRegularExpression(QStringLiteral("<table id=\"shifts\">.*<tr data-key=\"Early\">"))));
    EXPECT_EQ(
        count(
            day.section(QStringLiteral("<table id=\"hours\">"), 1).section(QStringLiteral("</table>"), 0, 0),
            QStringLiteral("<tr data-key=")),
        3);
    screenshot(QStringLiteral("/?from=2026-05-06&to=2026-05-06"), QStringLiteral("overview-day"));
    EXPECT_GT(pixelsNear(screenshot(QStringLiteral("/?") + Range, QStringLiteral("overview")),
                         QColor(0x1f, 0x5f, 0xbf)),
              100);

    const QString capability = dom(QStringLiteral("/capability?model=ATX-A&") + Range);
    EXPECT_EQ(count(capability, QStringLiteral("<td class=\"cpk poor\">0\\.91</td>")), 1);
    EXPECT_EQ(count(capability, QStringLiteral("<td class=\"cpk capable\">2\\.24</td>")), 1);
    EXPECT_GT(pixelsNear(screenshot(QStringLiteral("/capability?model=ATX-A&") + Range,
                                    QStringLiteral("capability")),
                         QColor(0xf4, 0xb6, 0xb6)),
              100);

    // The weakest row's link opens its control chart.
    const QRegularExpression link(QStringLiteral("<a href=\"(/chart\\?[^\"]+)\">"));
    const auto first = link.match(capability);
    ASSERT_TRUE(first.hasMatch());
    const QString chartPath = first.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const QString chart = dom(chartPath);
    EXPECT_TRUE(chart.contains(QStringLiteral("<span id=\"n\">6</span>")));
    EXPECT_TRUE(chart.contains(QStringLiteral("<span id=\"mean\">35.0000</span>")));
    EXPECT_EQ(count(chart, QStringLiteral("<circle class=\"point\"")), 6);
    EXPECT_EQ(count(chart, QStringLiteral("<line class=\"control\"")), 2);
    EXPECT_GE(count(chart, QStringLiteral("<rect class=\"bar\"")), 2);
    const QImage chartShot = screenshot(chartPath, QStringLiteral("chart"));
    EXPECT_GT(pixelsNear(chartShot, QColor(0x7f, 0xa7, 0xe0)), 100); // histogram bars
    EXPECT_GT(pixelsNear(chartShot, QColor(0xcc, 0x00, 0x00)), 50);  // the limit

    const QString unit = dom(QStringLiteral("/unit?serial=SN-2"));
    EXPECT_EQ(count(unit, QStringLiteral("<section class=\"attempt\"")), 2);
    EXPECT_TRUE(unit.contains(QStringLiteral("<td class=\"FAIL\">FAIL</td>")));
    screenshot(QStringLiteral("/unit?serial=SN-2"), QStringLiteral("unit"));

    const QString stands = dom(QStringLiteral("/stands"));
    EXPECT_EQ(count(stands, QStringLiteral("<tr data-key=")), 4); // one stand has only its outbox report
    EXPECT_EQ(count(stands, QStringLiteral(">1 refused<")), 1);
    screenshot(QStringLiteral("/stands"), QStringLiteral("stands"));
}

// The Pareto of one model holds that model's checks only, and its top row lists exactly the
// attempts of the test data that failed that check, each leading to its unit.
TEST_F(FloorBrowser, AFilterNarrowsTheParetoAndARowListsItsFailingUnits) {
    EXPECT_EQ(paretoChecks(dom(QStringLiteral("/?") + Range)).size(), 3);
    const QString atxB = dom(QStringLiteral("/?model=ATX-B&") + Range);
    EXPECT_EQ(paretoChecks(atxB), QStringList{QStringLiteral("+12V1 regulation")});
    EXPECT_TRUE(atxB.contains(QStringLiteral("<strong id=\"active-filters\">model ATX-B</strong>")));
    EXPECT_TRUE(
        atxB.contains(QStringLiteral("<option value=\"ATX-B\" selected=\"selected\">ATX-B</option>")));
    screenshot(QStringLiteral("/?model=ATX-B&") + Range, QStringLiteral("overview-filtered"));

    const QString listPath =
        hrefAfter(dom(QStringLiteral("/?") + Range),
                  QStringLiteral("<a href=\"(/units\\?test=[^\"]*)\">\\+12V1 regulation<"));
    const QString list = dom(listPath);
    QStringList serials;
    auto rows = QRegularExpression(QStringLiteral("<tr data-serial=\"([^\"]*)\">")).globalMatch(list);
    while (rows.hasNext())
        serials << rows.next().captured(1);
    // SN-3 failed it twice (INCOMPLETE, then FAIL); SN-6's failure lies before the range.
    EXPECT_EQ(serials, (QStringList{QStringLiteral("SN-2"), QStringLiteral("SN-3"), QStringLiteral("SN-3"),
                                    QStringLiteral("SN-5")}));
    EXPECT_EQ(count(list, QStringLiteral("<td>x</td><td>limit</td>")), 4); // measured value and limit
    screenshot(listPath, QStringLiteral("units"));
    const QString unit = dom(hrefAfter(list, QStringLiteral("<a href=\"(/unit\\?serial=SN-5[^\"]*)\">")));
    EXPECT_TRUE(unit.contains(QStringLiteral("<h1>Unit SN-5</h1>")));
}

// A quality engineer's path: the overview of one stand → a model row (its capability) → the
// weakest measurement's chart → back to the overview: the range and both filters came along.
TEST_F(FloorBrowser, RangeAndFiltersSurviveThreeClicks) {
    const QString start = dom(QStringLiteral("/?stand=Stand%202&") + Range);
    const QString capability =
        dom(hrefAfter(start, QStringLiteral("<a href=\"(/capability\\?[^\"]*)\">ATX-A<")));
    EXPECT_TRUE(capability.contains(QStringLiteral("<strong id=\"model\">ATX-A</strong>")));
    const QString chart =
        dom(hrefAfter(capability, QStringLiteral("<td class=\"text\"><a href=\"(/chart\\?[^\"]*)\">")));
    EXPECT_TRUE(
        chart.contains(QStringLiteral("<strong id=\"active-filters\">model ATX-A, stand Stand 2</strong>")));
    const QString back = dom(hrefAfter(chart, QStringLiteral("<a id=\"nav-overview\" href=\"([^\"]*)\"")));
    EXPECT_TRUE(back.contains(QStringLiteral("<strong id=\"range\">2026-05-04 … 2026-05-06</strong>")));
    EXPECT_TRUE(
        back.contains(QStringLiteral("<strong id=\"active-filters\">model ATX-A, stand Stand 2</strong>")));
    // SN-3, ATX-A's only unit first tested at Stand 2.
    EXPECT_TRUE(
        back.contains(QRegularExpression(QStringLiteral("<table id=\"total\">.*<td>1</td><td>2</td>"))));
}

// A plan revision's row leads to the capability of the units it judged, and the plan stays
// chosen on the way to the chart.
TEST_F(FloorBrowser, APlanRowLeadsToTheCapabilityOfItsUnits) {
    const QString overview = dom(QStringLiteral("/?") + Range);
    const QString plans =
        overview.section(QStringLiteral("<table id=\"plans\">"), 1).section(QStringLiteral("</table>"), 0, 0);
    EXPECT_EQ(count(plans, QStringLiteral("<tr data-key=")), 3); // A, B and the stand's own settings
    const QString capability = dom(hrefAfter(
        plans, QStringLiteral("<a href=\"(/capability\\?[^\"]*)\">PX-500</a></td><td class=\"text\">B<")));
    EXPECT_TRUE(capability.contains(QStringLiteral("<strong id=\"model\">ATX-B</strong>")));
    EXPECT_TRUE(capability.contains(
        QStringLiteral("<strong id=\"active-filters\">model ATX-B, plan PX-500, revision B</strong>")));
    const QString chart =
        dom(hrefAfter(capability, QStringLiteral("<td class=\"text\"><a href=\"(/chart\\?[^\"]*)\">")));
    EXPECT_EQ(count(chart, QStringLiteral("<circle class=\"point\"")), 1); // SN-5's retest alone
    screenshot(QStringLiteral("/?plan=PX-500&") + Range, QStringLiteral("overview-plan"));
}

TEST_F(FloorBrowser, AHostileSerialIsShownAsTextAndRunsNothing) {
    // The serial decodes to a script element around alert(1). Parsed as markup it would be dumped
    // as a real script tag, so the zero count below also relies on the page having no script of
    // its own.
    const QString page = dom(QStringLiteral("/unit?serial=%3Cscript%3Ealert(1)%3C%2Fscript%3E"));
    EXPECT_TRUE(page.contains(QStringLiteral("Unit &lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_EQ(count(page, QStringLiteral("<script")), 0);
    EXPECT_EQ(count(page, QStringLiteral("<img")), 0);
    const QString stands = dom(QStringLiteral("/stands"));
    // Quotes inside text are not escaped when the DOM is written out, unlike angle brackets and
    // ampersands.
    EXPECT_TRUE(stands.contains(QStringLiteral("Stand &lt;b&gt;3&lt;/b&gt; &amp; \"co\"")));
}

} // namespace

} // namespace korvane::test
