/*
 * Reports and runs are turned into CSV bytes, PDF files and graphs, and the results are compared
 * with exact text or with what ends up in a temporary folder. The CSV line and number tests need
 * no unit. The ReportFiles tests share a small unit whose store also holds values that no run
 * recorded, so they show that the output follows the runs and not whatever the store contains.
 * Building the CSV files and writing them are separate steps, which lets one test spoil a path in
 * between.
 */
#include "core/Errors.h"
#include "report/ReportCsv.h"
#include "report/ReportPdf.h"
#include "support/OneRailUnit.h"
#include "unit/UnitChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace korvane;

namespace {

struct LineCase {
    QStringList fields;
    const char *line;
};

class CsvLines : public ::testing::TestWithParam<LineCase> {};

// Both tables below run through this. A leading =, @, + or - is guarded unless the field is a
// number or a rail name: "-x" and a lone "-" get the quote, "-.5" and "+12V1 regulation" do not.
// In "a=b" the sign is not first. The guard goes inside the CSV quotes when a field needs both.
TEST_P(CsvLines, QuoteOnlyWhatNeedsIt) {
    EXPECT_EQ(csvLine(GetParam().fields), QByteArray(GetParam().line));
}

// A comma, a quote, a line feed or a carriage return calls for quotes, and an inner quote is
// doubled. A blank does not, and an empty last field still leaves its comma.
INSTANTIATE_TEST_SUITE_P(Rfc4180, CsvLines,
                         ::testing::Values(LineCase{{"a", "b c", ""}, "a,b c,\r\n"},
                                           LineCase{{"1 of 2, worst"}, "\"1 of 2, worst\"\r\n"},
                                           LineCase{{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
                                           LineCase{{"two\nlines", "x\ry"}, "\"two\nlines\",\"x\ry\"\r\n"},
                                           LineCase{{QString::fromUtf8("\u2264 50 mV")},
                                                    "\xe2\x89\xa4 50 mV\r\n"}));

// What a spreadsheet would run gets a leading quote; numbers and rail names keep their signs.
INSTANTIATE_TEST_SUITE_P(Formulas, CsvLines,
                         ::testing::Values(LineCase{{"=HYPERLINK(\"http://x\",\"y\")"},
                                                    "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\r\n"},
                                           LineCase{{"@SUM(A1)", "=1+1"}, "'@SUM(A1),'=1+1\r\n"},
                                           LineCase{{"+cmd|' /C calc'!A0", "-x", "-", "+"},
                                                    "'+cmd|' /C calc'!A0,'-x,'-,'+\r\n"},
                                           LineCase{{"-0.40", "+5Vstb", "-.5", "+12V1 regulation", "a=b"},
                                                    "-0.40,+5Vstb,-.5,+12V1 regulation,a=b\r\n"}));

// A decimal comma would split the number into two fields.
TEST(CsvNumbers, FewestDigitsThatReadBackAndAlwaysADot) {
    // The test program runs with a German default locale.
    EXPECT_EQ(csvNumber(12.03f), "12.03");
    // Printed as a double, this float would show more digits than were put in; the shortest text
    // that gives the same float back is wanted.
    EXPECT_EQ(csvNumber(5.0998f), "5.0998");
    EXPECT_EQ(csvNumber(0.0f), "0");
    EXPECT_EQ(csvNumber(-3.5f), "-3.5");
    EXPECT_EQ(csvNumber(12.0f), "12");
}

// The report tests' one-rail unit, with an old cross-load point and an old +5Vstb step that are
// not this run's.
class ReportFiles : public ::testing::Test, protected korvane::test::OneRailUnit {
protected:
    ReportFiles() {
        // These go straight into the store without a pointArrived, so the runs know nothing of
        // them. The report is computed afterwards, with both values already in place.
        store->khx(4, 1, 1) = {12.0f, 1.0f};
        store->StbResults[5] = {4.9f, 1.0f};
        report = ComputeUnitReport({runs, settings, psu.Power});
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // A file that cannot be opened reads as empty, which the comparisons with real content then
    // catch.
    static QByteArray read(const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    UnitReport report;
};

TEST_F(ReportFiles, ChecksTableWithTheVerdictLast) {
    // Splitting at the line feed leaves the carriage return on each line and an empty piece after
    // the last one. The verdict is therefore at size() - 2.
    const QList<QByteArray> lines = checksCsv(report).split('\n');
    EXPECT_EQ(lines[0], "Test,Check,Limit,Measured,Result\r");
    EXPECT_EQ(lines[1], "KHX,Run,12000 points,2 of 12000 points,NOT RUN\r");
    // The worst point is 11.2 V: (11.2 - 12) / 12 is -6.67 %, below the 11.400 V limit. This
    // failure decides the verdict, although the run itself counts as NOT RUN with 2 of 12000
    // points.
    EXPECT_EQ(lines[5],
              QString::fromUtf8("KHX,Cross-load regulation +12V1,11.400 V \u2026 12.600 V,\"1 of 2 points "
                                "outside; worst -6.67 % at 300 W +3.3/+5, 1200 W +12\",FAIL\r")
                  .toUtf8());
    EXPECT_EQ(lines[lines.size() - 2], "Unit,Verdict,,,FAIL\r");
}

TEST_F(ReportFiles, RunFilesHoldOnlyThisRunsPointsWithUnits) {
    const QList<QByteArray> khx = runCsv(*runs.run(TestKind::Khx), *store).split('\n');
    ASSERT_EQ(khx.size(), 4); // header, two points, nothing after the last line end
    EXPECT_TRUE(khx[0].startsWith(
        "Point,Row,Column,Load +3.3/+5 (W),Load +12 (W),+3.3V Voltage (V),+3.3V Current (A),"));
    EXPECT_TRUE(khx[0].endsWith(",+12V8 Voltage (V),+12V8 Current (A)\r"));
    // The grid has 60 rows up to 300 W and 200 columns up to 1200 W, so a row adds 5 W and a
    // column 6 W. Point 0 carries 5.0 and 6.0 W; point 11999 is 59 * 200 + 199 and carries the
    // full 300 and 1200 W.
    EXPECT_EQ(khx[1], "0,0,0,5.0,6.0,3.3,0,5,0,5,0,12.03,1.5,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r");
    EXPECT_TRUE(khx[2].startsWith("11999,59,199,300.0,1200.0,3.3,0,5,0,5,0,11.2,25,"));

    // Step 5 is in the store but not in the run, so step 0 is the one line after the header.
    EXPECT_EQ(runCsv(*runs.run(TestKind::Stb), *store), "Step,Voltage (V),Current (A)\r\n0,5.01,0.125\r\n");
}

TEST_F(ReportFiles, PfcAndNoiseFilesGiveEachPointItsLoad) {
    // Four PFC steps up to 400 W: step k carries (k + 1) * 100 W. A noise point at row 2, column 9.
    const TestParameters p{300, 1200, 400, 1, 0, 4, 25};
    runs.startSent(TestKind::Pfc, p, 6);
    runs.testStarted(TestKind::Pfc, 6, p);
    for (int k = 0; k < 4; ++k) {
        // The power factor is kept in hundredths, so 90 is written as 0.90, while the efficiency
        // is in whole percent. Values go into the store and pointArrived tells the run about them;
        // the file needs both.
        store->PfcResults[size_t(k)] = {uint8_t(90 + k), uint8_t(80 + k)};
        store->FanTempResults[size_t(k)] = {35.5f, uint16_t(1000 + k), 2000};
        runs.pointArrived(TestKind::Pfc, k, 7, p);
    }
    runs.testStarted(TestKind::Noise, 8, p);
    store->noise(4, 2, 9) = 37;
    // Row 2, column 9 is point 2 * 200 + 9 = 409, with loads of 3 * 5 = 15 W and 10 * 6 = 60 W.
    runs.pointArrived(TestKind::Noise, 2 * GridColumns + 9, 9, p);

    const QList<QByteArray> pfc = runCsv(*runs.run(TestKind::Pfc), *store).split('\n');
    ASSERT_EQ(pfc.size(), 6);
    EXPECT_EQ(pfc[0], QString::fromUtf8("Step,Load (W),Power factor,Efficiency (%),Temperature (\u00b0C),"
                                        "Fan 1 (RPM),Fan 2 (RPM)\r")
                          .toUtf8());
    EXPECT_EQ(pfc[1], "0,100.0,0.90,80,35.5,1000,2000\r");
    EXPECT_EQ(pfc[4], "3,400.0,0.93,83,35.5,1003,2000\r");

    const QList<QByteArray> noise = runCsv(*runs.run(TestKind::Noise), *store).split('\n');
    ASSERT_EQ(noise.size(), 3);
    EXPECT_TRUE(noise[0].endsWith(",+12V8 Noise (mV)\r"));
    EXPECT_EQ(noise[1], "409,2,9,15.0,60.0,0,0,0,37,0,0,0,0,0,0,0\r");
}

TEST_F(ReportFiles, ExportWritesTheChecksAndOneFilePerTestBesideThem) {
    // The names are built from the target's base name. PFC and Noise have no run here and get no
    // file.
    const auto files = csvFiles(path("unit 7.csv"), report, runs, *store);
    QStringList names;
    for (const CsvFile &f : files)
        names << QFileInfo(f.path).fileName();
    EXPECT_EQ(names, QStringList({"unit 7.csv", "unit 7-KHX.csv", "unit 7-5Vstb.csv"}));
    writeFilesWhole(files);
    EXPECT_EQ(read(path("unit 7-5Vstb.csv")), files[2].bytes);
    EXPECT_EQ(read(path("unit 7.csv")), checksCsv(report));
}

TEST_F(ReportFiles, AnUnwritableTargetWritesNothing) {
    std::vector<CsvFile> files = csvFiles(path("unit.csv"), report, runs, *store);
    // The first path is still good, so a writer that went file by file would leave unit.csv
    // behind. The empty folder shows that one bad target holds back the others too.
    files[1].path = path("missing-folder/unit-KHX.csv");
    EXPECT_THROW(writeFilesWhole(files), Failure);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    ReportDocument doc{psu, "Op", "Stand 1", QDateTime(), report, {}};
    EXPECT_THROW(writeReportPdf(path("missing-folder/r.pdf"), doc), Failure);
    // Folders are listed as well as files here, so creating the missing folder on the way would
    // also be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ReportFiles, GraphsOfEveryRailThatHasPoints) {
    QStringList titles;
    for (const ReportGraph &g : reportGraphs(*store, runs, settings, psu))
        titles << g.title;
    // +5Vstb appears twice, once from the cross-load points and once from its own test. +12V2 to
    // +12V8 get no graph on this one-rail unit.
    EXPECT_EQ(titles, QStringList({"KHX +3.3V", "KHX +5V", "KHX +5Vstb", "KHX +12V1", "KHX +12V Summary",
                                   "+5Vstb test"}));
}

} // namespace
