// The floor's pages and API over a real SQLite file the history library filled, and the server
// answering over a real socket.
#include "FloorApiTests.h"

#include "core/Errors.h"
#include "floor/FloorOptions.h"
#include "floor/FloorServer.h"
#include "history/HistoryError.h"
#include "history/Schema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace korvane::test {

namespace {
// Created at the first call and kept until the process ends, when the folder is deleted with what
// is in it. Tests of one run share it, and so share the results file inside.
QTemporaryDir &folder() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

// Prepares the fixture: the recorded results, the settings that point at them, and a database
// opened for the floor. Recording happens once per process; later tests find the file and only
// open it.
void FloorApi::openFloor() {
    const QString path = folder().filePath(QStringLiteral("results.sqlite"));
    if (!QFileInfo::exists(path)) {
        // The writer lives in this block alone, so it is closed before the floor opens the same
        // file.
        ResultsDatabase writer = ResultsDatabase::sqlite(path);
        recordFloor(writer);
    }
    settings.Path = QStringLiteral("results.sqlite"); // beside the settings, as a stand keeps it
    basePath = folder().path();
    // The path in the settings is relative, so the base path given here decides which file is
    // opened.
    db = std::make_unique<FloorDatabase>(settings, basePath);
}

namespace {

// A results file a test writes with the history library, then reads as the floor does.
struct StoredFloor {
    // The order of these members matters. The path is built from the folder, and destruction runs
    // backwards: the queries go first, then the database they read through, and the folder is
    // deleted last, when the file is no longer open.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("results.sqlite"));
    std::unique_ptr<FloorDatabase> db;
    std::unique_ptr<FloorQueries> queries;

    // Makes a new writer on each call. An older schema number gives a file as an earlier version
    // would have left it. Callers keep the writer in a block of its own, so that it is closed
    // before open() is called.
    ResultsDatabase writer(int schema = CurrentSchemaVersion) const {
        return ResultsDatabase::sqlite(path, schema);
    }
    // Once the writer is closed.
    FloorQueries &open() {
        DatabaseSettings settings;
        settings.Path = path;
        db = std::make_unique<FloorDatabase>(settings, dir.path());
        // Uses the connection of the database made just above, so the two are replaced together.
        // The reference returned stays valid until the next open() or the end of this object.
        queries = std::make_unique<FloorQueries>(db->connection(), db->where());
        return *queries;
    }
    // A page's body, which must answer 200.
    QByteArray ask(const QString &page, const QString &query, QDate today = FloorToday) {
        const FloorAnswer a = floorAnswer(*queries, page, QUrlQuery(query), today);
        // A soft check, since GoogleTest's fatal ones cannot stand in a function that returns a
        // value. The body goes into the message because it holds the error text when the status is
        // not 200.
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        return a.body;
    }
};

// Three refusals: a file that is not there, a schema too old, and one too new. The message is
// checked as well as the exception type, so that a refusal for another reason does not pass.
TEST(FloorDatabaseOpen, RefusesWhatItCannotRead) {
    QTemporaryDir dir;
    DatabaseSettings settings;
    settings.Path = dir.filePath(QStringLiteral("missing.sqlite"));
    EXPECT_THROW(FloorDatabase(settings, dir.path()), HistoryError);
    EXPECT_FALSE(QFileInfo::exists(settings.Path)); // read-only: nothing created
    // A database from before the measurements, and one from a program whose records this floor
    // cannot read.
    const struct {
        // The columns of the version table, the row put into it and a part of the message
        // expected. The first table has no compatible_from column; in the second, a program has to
        // know schema 9 to read the records.
        const char *file, *table, *row, *says;
    } cases[] = {
        {"v1.sqlite", "(version INTEGER)", "(1)", "schema 1"},
        {"v9.sqlite", "(version INTEGER, compatible_from INTEGER)", "(9, 9)", "schema 9, which this floor"},
    };
    for (const auto &c : cases) {
        {
            // The connection and the temporary queries live in this inner block because Qt wants
            // no user of a connection left when it is removed by name. The second round then uses
            // the name "old" again.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            raw.setDatabaseName(dir.filePath(QLatin1String(c.file)));
            ASSERT_TRUE(raw.open());
            QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE schema_version %1").arg(QLatin1String(c.table)));
            QSqlQuery(raw).exec(
                QStringLiteral("INSERT INTO schema_version VALUES %1").arg(QLatin1String(c.row)));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // Just the file name: the folder passed to the constructor completes it.
        settings.Path = QLatin1String(c.file);
        try {
            FloorDatabase old(settings, dir.path());
            // Reached only if the constructor did not throw. The failure is recorded and the loop
            // goes on to the next file.
            ADD_FAILURE() << "opened " << c.file;
        } catch (const HistoryError &e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.says))) << e.text();
        }
    }
}

// Twenty equal values and two "NaN" texts another writer stored, under a model named like a
// format: σ is exactly 0, Cpk infinite (null in JSON, with the reason), the texts left out and
// counted in the table and on the chart alike.
TEST(FloorCapabilityStored, EqualValuesAndTextsThatAreNoNumbers) {
    StoredFloor stored;
    const QString model = QStringLiteral("AP-%1-%2");
    {
        ResultsDatabase writer = stored.writer();
        // The units are recorded a minute apart, from 08:00 to 08:21. Two of the 22 lose their
        // values below, which leaves the 20 the checks count on.
        for (int i = 0; i < 22; ++i) {
            UnitRecord r = sampleIdentity(QStringLiteral("SN-%1").arg(i), QStringLiteral("PASS"),
                                          QDateTime(FloorToday, QTime(8, i), Qt::UTC), i);
            // The model has to be set on each record, since the queries below ask for this one by
            // name.
            r.model = model;
            // Far from any shift the database could sum around: only a second pass keeps its σ.
            r.measurements = {
                {QStringLiteral("KHX"), QStringLiteral("+5V"), 0.1, 0.05, 0.2, QStringLiteral("V")},
                {QStringLiteral("KHX"), QStringLiteral("counter"), 1e9 + 0.1 * (i % 3), std::nullopt,
                 std::nullopt, QStringLiteral("n")}};
            writer.insert(r);
        }
        QSqlQuery q(writer.connection());
        // Done on the writer's connection before it closes. SQLite keeps a text in a numeric
        // column when it cannot convert it. Both measurements of the two units change, so the
        // counter also loses its values for i = 3 and i = 7.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE measurements SET value = 'NaN' WHERE unit_id IN"
                                          " (SELECT id FROM units WHERE serial IN ('SN-3', 'SN-7'))")));
    }
    stored.open();
    const auto ask = [&](const QString &page, const QString &query) { return stored.ask(page, query); };
    // In the query %25 stands for a percent sign, so AP-%251-%252 asks for the model AP-%1-%2.
    const QJsonArray rows = QJsonDocument::fromJson(ask(QStringLiteral("/api/capability"),
                                                        QStringLiteral("range=today&model=AP-%251-%252")))
                                .object()[QStringLiteral("rows")]
                                .toArray();
    ASSERT_EQ(rows.size(), 2);
    // The +5V row comes first: it has limits and therefore a Cpk, while the counter has neither
    // and follows.
    const QJsonObject row = rows[0].toObject();
    // The expected σ comes from the same 20 values added one by one, leaving out the two units
    // whose values were turned into texts.
    MeasurementMoments counter;
    for (int i = 0; i < 22; ++i)
        if (i != 3 && i != 7) addValue(counter, 1e9 + 0.1 * (i % 3));
    EXPECT_NEAR(rows[1][QStringLiteral("sigma")].toDouble(), *capabilityOf(counter).sigma, 1e-6);
    EXPECT_EQ(row[QStringLiteral("n")].toInt(), 20);
    EXPECT_EQ(row[QStringLiteral("not_numbers")].toInt(), 2);
    // The fallback of −1 tells a real 0 from a field that is missing or null, which would
    // otherwise read as 0 too.
    EXPECT_EQ(row[QStringLiteral("sigma")].toDouble(-1), 0.0);
    // JSON has no way to write infinity, so the value is null and the reason beside it says why.
    EXPECT_TRUE(row[QStringLiteral("cpk")].isNull());
    EXPECT_EQ(row[QStringLiteral("cpk_reason")].toString(), QStringLiteral("σ = 0: all 20 values equal"));
    EXPECT_TRUE(QString::fromUtf8(
                    ask(QStringLiteral("/capability"), QStringLiteral("range=today&model=AP-%251-%252")))
                    .contains(QStringLiteral(
                        "<td class=\"cpk capable\">∞</td><td class=\"text not-numbers\">2 values "
                        "not numbers</td>")));
    // The %2B is the plus sign of +5V. The limits belong to the question, because one name can
    // have been measured against several sets of them.
    const QString chartQuery =
        QStringLiteral("range=today&model=AP-%251-%252&test=KHX&name=%2B5V&unit=V&low=0.05&high=0.2");
    const QJsonObject chart = QJsonDocument::fromJson(ask(QStringLiteral("/api/chart"), chartQuery)).object();
    // The two texts are no points, but they are still counted under not_numbers, the same 20 and 2
    // as in the table.
    EXPECT_EQ(chart[QStringLiteral("points")].toArray().size(), 20);
    EXPECT_EQ(chart[QStringLiteral("capability")][QStringLiteral("not_numbers")].toInt(), 2);
    const QString page = QString::fromUtf8(ask(QStringLiteral("/chart"), chartQuery));
    EXPECT_TRUE(page.contains(QStringLiteral("n = <span id=\"n\">20</span>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Cpk <span id=\"cpk\">∞</span>")));
    EXPECT_TRUE(page.contains(QStringLiteral("left out: 2 values not numbers")));
}

// A month of one model: +12V1 drifts 0.12 V inside its limits, +5V scatters steadily and had
// its limits tightened half way. The drift is flagged on its chart and in the table before any
// unit fails; the steady measurement is not; the +5V chart says which span each limit set covers.
TEST(FloorControlChartStored, ADriftIsFlaggedBeforeItFailsAUnit) {
    StoredFloor stored;
    const QString model = QStringLiteral("AP-750");
    {
        ResultsDatabase writer = stored.writer();
        // One unit a day at 09:00 from 7 to 26 April, so a unit's number also tells its day.
        for (int i = 0; i < 20; ++i) {
            UnitRecord r = sampleIdentity(QStringLiteral("SN-%1").arg(i), QStringLiteral("PASS"),
                                          QDateTime(QDate(2026, 4, 7 + i), QTime(9, 0), Qt::UTC), i);
            r.model = model;
            // Units 0 to 9, up to 16 April, carry the wider +5V limits; units 10 to 19, from 17
            // April on, carry the narrower ones.
            const bool tightened = i >= 10;
            // The +12V1 values climb from 11.999 to 12.115 V, far below 12.6, with a small zigzag
            // on top. The +5V values repeat 5.00, 5.02, 4.99 and 5.01 and stay inside both sets of
            // limits, so every unit is rightly a PASS.
            r.measurements = {{QStringLiteral("KHX"), QStringLiteral("+12V1"),
                               12.0 + 0.006 * i + (i % 2 ? 0.001 : -0.001), 11.4, 12.6, QStringLiteral("V")},
                              {QStringLiteral("KHX"), QStringLiteral("+5V"),
                               5.0 + QList{0.0, 0.02, -0.01, 0.01}[i % 4], tightened ? 4.8 : 4.75,
                               tightened ? 5.2 : 5.25, QStringLiteral("V")}};
            writer.insert(r);
        }
    }
    stored.open();
    // With 30 April as today, the range of 30 days is 1 to 30 April, the dates that the links on
    // the chart page must carry.
    const auto ask = [&](const QString &page, const QString &query) {
        return stored.ask(page, query, QDate(2026, 4, 30));
    };
    const QJsonArray rows = QJsonDocument::fromJson(ask(QStringLiteral("/api/capability"),
                                                        QStringLiteral("range=30d&model=AP-750")))
                                .object()[QStringLiteral("rows")]
                                .toArray();
    // One row for +12V1 and two for +5V, as a change of limits starts a row of its own.
    ASSERT_EQ(rows.size(), 3);
    for (const QJsonValue &row : rows) {
        // Only the name tells the rows apart here, so both rows of +5V are expected to stay
        // without a flag.
        const bool drift = row[QStringLiteral("name")].toString() == QLatin1String("+12V1");
        SCOPED_TRACE(row[QStringLiteral("name")].toString().toStdString());
        EXPECT_EQ(row[QStringLiteral("flagged")].toBool(), drift);
        EXPECT_EQ(row[QStringLiteral("signals")].toInt() > 0, drift);
        EXPECT_FALSE(row[QStringLiteral("first_recorded_at")].toString().isEmpty());
    }
    const QString table =
        QString::fromUtf8(ask(QStringLiteral("/capability"), QStringLiteral("range=30d&model=AP-750")));
    // One flagged cell and two in control account for the three rows, in agreement with the JSON
    // above.
    EXPECT_EQ(table.count(QStringLiteral("chart-flag flagged")), 1);
    EXPECT_EQ(table.count(QStringLiteral(">in control</td>")), 2);

    const QString driftQuery =
        QStringLiteral("range=30d&model=AP-750&test=KHX&name=%2B12V1&unit=V&low=11.4&high=12.6");
    const QJsonObject drift = QJsonDocument::fromJson(ask(QStringLiteral("/api/chart"), driftQuery)).object();
    // Neighbouring units differ by 0.008 or 0.004 V, about 0.006 on average, which puts the
    // short-term σ near 0.005 V. The whole climb has a σ of about 0.035 V, so the third asked for
    // below leaves room.
    const QJsonObject limits = drift[QStringLiteral("control_limits")].toObject();
    // The moving range sees the unit-to-unit spread only, far below the drift's whole-period σ.
    EXPECT_LT(limits[QStringLiteral("sigma")].toDouble(),
              drift[QStringLiteral("capability")][QStringLiteral("sigma")].toDouble() / 3);
    const QJsonArray found = drift[QStringLiteral("signals")].toArray();
    ASSERT_FALSE(found.isEmpty());
    const QJsonArray points = drift[QStringLiteral("points")].toArray();
    // Counted from the JSON and compared further down with the flagged circles on the page, so the
    // chart and the API have to mark the same number of points.
    int flagged = 0;
    for (const QJsonValue &p : points)
        flagged += p[QStringLiteral("flagged")].toBool() ? 1 : 0;
    EXPECT_GT(flagged, 0);
    EXPECT_TRUE(points.first()[QStringLiteral("flagged")].toBool()); // the early points sit below the limit
    const QString driftPage = QString::fromUtf8(ask(QStringLiteral("/chart"), driftQuery));
    EXPECT_TRUE(driftPage.contains(QStringLiteral("<table id=\"signals\">")));
    // The link takes the unit's serial with the range and the model, so the unit page opens on the
    // same selection. The ampersands appear escaped because the address stands in an HTML
    // attribute.
    EXPECT_TRUE(driftPage.contains(QStringLiteral(
        "<a href=\"/unit?serial=SN-0&amp;from=2026-04-01&amp;to=2026-04-30&amp;model=AP-750\">SN-0</a> "
        "(2026-04-07 09:00:00)")));
    EXPECT_EQ(driftPage.count(QStringLiteral("<circle class=\"point flagged\"")), flagged);
    EXPECT_FALSE(driftPage.contains(QStringLiteral("id=\"periods\""))); // one set of limits

    // Asks with the new limits. The chart still covers the whole month and lists the earlier
    // limits as a period of their own.
    const QString steadyQuery =
        QStringLiteral("range=30d&model=AP-750&test=KHX&name=%2B5V&unit=V&low=4.8&high=5.2");
    const QJsonObject steady =
        QJsonDocument::fromJson(ask(QStringLiteral("/api/chart"), steadyQuery)).object();
    EXPECT_TRUE(steady[QStringLiteral("signals")].toArray().isEmpty());
    const QJsonArray periods = steady[QStringLiteral("limit_periods")].toArray();
    // The periods come in time order, and they are indexed below, so the count has to hold first.
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods[0][QStringLiteral("low")].toDouble(), 4.75);
    // The first ten characters are the date, which leaves the time and its notation out of the
    // comparison.
    EXPECT_EQ(periods[0][QStringLiteral("first_recorded_at")].toString().left(10),
              QStringLiteral("2026-04-07"));
    EXPECT_EQ(periods[0][QStringLiteral("last_recorded_at")].toString().left(10),
              QStringLiteral("2026-04-16"));
    EXPECT_EQ(periods[1][QStringLiteral("low")].toDouble(), 4.8);
    EXPECT_EQ(periods[1][QStringLiteral("first_recorded_at")].toString().left(10),
              QStringLiteral("2026-04-17"));
    const QString steadyPage = QString::fromUtf8(ask(QStringLiteral("/chart"), steadyQuery));
    EXPECT_TRUE(steadyPage.contains(QStringLiteral("<table id=\"periods\">")));
    EXPECT_TRUE(
        steadyPage.contains(QStringLiteral("<td>2026-04-07 09:00:00</td><td>2026-04-16 09:00:00</td>")));
    EXPECT_TRUE(steadyPage.contains(QStringLiteral("No run rule is broken in this range.")));
}

// RFC 4180 read back: fields split at commas outside quotes, doubled quotes as one.
std::vector<QStringList> readCsv(const QByteArray &bytes) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    // Whether the reader is between an opening and a closing quote, where commas and line breaks
    // are part of the text.
    bool quoted = false;
    const QString text = QString::fromUtf8(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The pair has to be tested before the single quote, or the first of two would end the
            // field. For "a""b" the reader adds one quote, steps over the second and stays inside.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            // Moves the field into the row and leaves an empty one behind, so two commas in a row
            // give an empty field.
            row << std::exchange(field, {});
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // CR LF ends both the field and the row. The extra step below passes over the LF; a CR
            // without one is kept as text.
            row << std::exchange(field, {});
            rows.push_back(std::exchange(row, {}));
            ++i;
        } else {
            field += c;
        }
    }
    // A row is handed over when its CR LF is read, so text after the last one is not returned. The
    // row counts in the tests thus also show that the export ends its last line.
    return rows;
}

// A failing unit's list and the Pareto exported and read back as a spreadsheet would: every
// row of the list across pages, the same filters, and texts that look like formulas kept as text.
// Each table row's signals and span are its chart's, whatever order a unit's values come in.
// "+12V1" comes twice in every unit, the second value below the first: in record order the
// series zigzags (2, 1, 4, 3, 6, 5) and signals nothing, by value it rises six in a row.
TEST(FloorCapabilityStored, EachRowsSignalsAndSpanAreItsCharts) {
    StoredFloor stored;
    const QString model = QStringLiteral("AP-650");
    {
        ResultsDatabase writer = stored.writer();
        for (int i = 0; i < 3; ++i) {
            UnitRecord r = sampleIdentity(QStringLiteral("SN-%1").arg(i), QStringLiteral("PASS"),
                                          QDateTime(QDate(2026, 4, 7 + i), QTime(9, 0), Qt::UTC), i);
            r.model = model;
            // The three units give +12V1 as 12.1, 12.0, 12.3, 12.2, 12.5, 12.4 in record order.
            // The two values of a unit share one time stamp, so only the order of recording tells
            // them apart.
            r.measurements = {{QStringLiteral("KHX"), QStringLiteral("+5V"), 5.0 + 0.01 * i, 4.75, 5.25,
                               QStringLiteral("V")},
                              {QStringLiteral("KHX"), QStringLiteral("+12V1"), 12.0 + 0.2 * i + 0.1, 11.4,
                               12.6, QStringLiteral("V")},
                              {QStringLiteral("KHX"), QStringLiteral("+12V1"), 12.0 + 0.2 * i, 11.4, 12.6,
                               QStringLiteral("V")}};
            writer.insert(r);
        }
    }
    FloorQueries &queries = stored.open();
    const DateRange range{QDate(2026, 4, 1), QDate(2026, 4, 30), QStringLiteral("April")};
    const CapabilityTable table = queries.capability(model, range);
    // The two +12V1 values of a unit belong to one row: same check, name, unit and limits.
    ASSERT_EQ(table.rows.size(), 2u);
    for (const Capability &row : table.rows) {
        SCOPED_TRACE(row.name.toStdString());
        // The chart is asked for with the table's own row, so both answers are about the same
        // measurement and limits.
        const ControlChart chart = queries.chart(model, row, range);
        EXPECT_EQ(row.signalCount, chart.capability.signalCount);
        EXPECT_EQ(row.firstAt, chart.capability.firstAt);
        EXPECT_EQ(row.lastAt, chart.capability.lastAt);
        // Agreement between table and chart would also hold if both sorted by value. The zero
        // settles that both follow the order of recording.
        EXPECT_EQ(row.signalCount, 0);
        EXPECT_EQ(row.firstAt.left(10), QStringLiteral("2026-04-07"));
        EXPECT_EQ(row.lastAt.left(10), QStringLiteral("2026-04-09"));
    }
}

TEST(FloorCsvExport, ListsAndTablesReadBackWithFormulasInert) {
    StoredFloor stored;
    // Holds an equals sign, quotes and a comma, so one serial tries both protections at once: the
    // CSV quoting and the mark that keeps a spreadsheet from calculating.
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x\",\"a, b\")");
    {
        ResultsDatabase writer = stored.writer();
        for (int i = 0; i < 1203; ++i) { // more than one page of the export's walk
            // Unit 0 carries the formula as its serial. Each record is one second later than the
            // one before, which fixes the order the list is checked in.
            UnitRecord r =
                sampleIdentity(i == 0 ? formula : QStringLiteral("SN-%1").arg(i), QStringLiteral("FAIL"),
                               QDateTime(FloorToday, QTime(8, 0), Qt::UTC).addSecs(i), i);
            // Even units are at "Stand 1" and odd ones at "@Stand", another first character that a
            // spreadsheet can take for a formula.
            r.stand = i % 2 ? QStringLiteral("@Stand") : QStringLiteral("Stand 1");
            r.checks = {{QStringLiteral("KHX"), QStringLiteral("-12V regulation"),
                         QStringLiteral("-11.4 … -12.6 V"), QStringLiteral("-10.9 V"),
                         QStringLiteral("FAIL")}};
            writer.insert(r);
        }
    }
    FloorQueries &queries = stored.open();
    // Checks the status, the type and that the answer is offered as a download, then reads the
    // body back. The callers compare fields and not raw bytes, so they do not depend on which
    // fields were quoted.
    const auto exported = [&](const QString &path, const QString &query) {
        const FloorAnswer a = floorAnswer(queries, path, QUrlQuery(query), FloorToday);
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        EXPECT_EQ(a.contentType, QByteArray("text/csv; charset=utf-8"));
        EXPECT_TRUE(a.disposition.startsWith("attachment; filename=")) << a.disposition.toStdString();
        return readCsv(a.body);
    };
    const auto list =
        exported(QStringLiteral("/csv/units"), QStringLiteral("range=today&test=KHX&name=-12V%20regulation"));
    // 1203 units and the line of headings. A unit lost or repeated where two pages of the export
    // meet would change this number.
    ASSERT_EQ(list.size(), 1204u);
    EXPECT_EQ(list[0],
              (QStringList{QStringLiteral("Serial"), QStringLiteral("Model"), QStringLiteral("Stand"),
                           QStringLiteral("Recorded"), QStringLiteral("Verdict"), QStringLiteral("Measured"),
                           QStringLiteral("Limit")}));
    EXPECT_EQ(list[1][0], QLatin1Char('\'') + formula); // quoted for its comma, and inert
    EXPECT_EQ(list[1][2], QStringLiteral("Stand 1"));
    EXPECT_EQ(list[2][2], QStringLiteral("'@Stand"));
    EXPECT_EQ(list[1][5], QStringLiteral("-10.9 V")); // a number keeps its sign
    EXPECT_EQ(list.back()[0], QStringLiteral("SN-1202"));
    // Numbers 0 to 1202 hold 602 even ones, and the headings make 603. The filter therefore
    // reaches the export on every page of it.
    EXPECT_EQ(exported(QStringLiteral("/csv/units"), QStringLiteral("range=today&stand=Stand%201")).size(),
              603u);
    const auto pareto = exported(QStringLiteral("/csv/overview"), QStringLiteral("range=today&table=pareto"));
    ASSERT_EQ(pareto.size(), 2u);
    // A rail name keeps its sign, as in the stand's own CSV files.
    EXPECT_EQ(pareto[1], (QStringList{QStringLiteral("KHX"), QStringLiteral("-12V regulation"),
                                      QStringLiteral("1203"), QStringLiteral("1"), QStringLiteral("1")}));
    // A table name the export does not know is a bad request, not an empty file.
    EXPECT_EQ(floorAnswer(queries, QStringLiteral("/csv/overview"), QUrlQuery(QStringLiteral("table=x")),
                          FloorToday)
                  .status,
              400);
}

// A unit recorded at 23:30 UTC is the next day's on a floor two hours east: "today" there holds
// it, in the yields and in the lists the database answers alike; the page names the zone.
TEST(FloorTimeZoneStored, ALateUtcRecordIsTheNextLocalDaysUnit) {
    StoredFloor stored;
    {
        ResultsDatabase writer = stored.writer();
        UnitRecord r = sampleIdentity(QStringLiteral("SN-LATE"), QStringLiteral("PASS"),
                                      QDateTime(QDate(2026, 5, 5), QTime(23, 30), Qt::UTC), 1);
        writer.insert(r);
    }
    FloorQueries &queries = stored.open();
    // Sets the calendar before each question, so one database answers for both zones in turn. The
    // calendar stays set until the next call.
    const auto today = [&](const char *zone, const char *path) {
        queries.setCalendar({floorZoneOf(QLatin1String(zone)).zone, {}});
        // The local date is given as 6 May in both zones; only the borders of that day move with
        // the zone.
        const FloorAnswer a = floorAnswer(queries, QLatin1String(path),
                                          QUrlQuery(QStringLiteral("range=today")), QDate(2026, 5, 6));
        EXPECT_EQ(a.status, 200) << a.body.toStdString();
        return a.body;
    };
    const auto units = [](const QByteArray &overview) {
        return QJsonDocument::fromJson(overview)
            .object()[QStringLiteral("total")][QStringLiteral("units")]
            .toInt();
    };
    // 23:30 UTC on 5 May is 01:30 on 6 May two hours east. With the borders at UTC midnight the
    // same record belongs to 5 May, so there 6 May has no unit.
    EXPECT_EQ(units(today("UTC+02:00", "/api/overview")), 1);
    EXPECT_EQ(units(today("UTC", "/api/overview")), 0);
    EXPECT_EQ(QJsonDocument::fromJson(today("UTC+02:00", "/api/units"))
                  .object()[QStringLiteral("rows")]
                  .toArray()
                  .size(),
              1);
    EXPECT_TRUE(QJsonDocument::fromJson(today("UTC", "/api/units"))
                    .object()[QStringLiteral("rows")]
                    .toArray()
                    .isEmpty());
    EXPECT_TRUE(
        QString::fromUtf8(today("UTC+02:00", "/")).contains(QStringLiteral("<strong>UTC+02:00</strong>")));
}

// [Floor] of the floor's settings: the zone and shifts it names, and a refusal that names the key.
TEST(FloorOptions, TheFloorsZoneAndShifts) {
    QTemporaryDir dir;
    // Writes the same file anew for each call. Opening it for writing alone empties it, so no
    // setting of the call before is left.
    const auto calendar = [&](const QByteArray &floor) {
        QFile ini(dir.filePath(QStringLiteral("settings.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\r\nPath=results.sqlite\r\n" + floor);
        // Closed before it is read, so that the buffered text is in the file.
        ini.close();
        return floorCalendarFrom(ini.fileName());
    };
    const FloorCalendar set =
        calendar("[Floor]\r\nTimeZone=Europe/Berlin\r\nShifts=06:00 Early, 14:00 Late\r\n");
    EXPECT_EQ(set.zone.id(), QByteArray("Europe/Berlin"));
    ASSERT_EQ(set.shifts.size(), 2u);
    EXPECT_EQ(set.shifts[1].name, QStringLiteral("Late"));
    // Without a [Floor] section the zone is that of the machine and there are no shifts.
    const FloorCalendar none = calendar({});
    EXPECT_EQ(none.zone, QTimeZone::systemTimeZone());
    EXPECT_TRUE(none.shifts.empty());
    for (const QByteArray &bad :
         {QByteArray("[Floor]\r\nTimeZone=Mars/Olympus\r\n"), QByteArray("[Floor]\r\nShifts=6 Early\r\n")}) {
        // The first text names a zone that does not exist, the second a shift whose start is not
        // written as hours and minutes. Each must be refused; falling back to a default would move
        // the days without a word.
        try {
            calendar(bad);
            ADD_FAILURE() << "read " << bad.toStdString();
        } catch (const Failure &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("[Floor] "))) << e.text();
        }
    }
}

// A serial of any length names a download a file system can hold.
TEST(FloorDownloads, NamesAreCappedAndPlain) {
    StoredFloor stored;
    {
        ResultsDatabase writer = stored.writer();
        // 303 characters, longer than the 255 many file systems allow for a name, with a slash
        // that would otherwise separate folders.
        UnitRecord r = sampleIdentity(QStringLiteral("SN/") + QString(300, QLatin1Char('7')),
                                      QStringLiteral("PASS"), QDateTime(FloorToday, QTime(8, 0), Qt::UTC), 1);
        r.data = qCompress(sampleDataFile(1));
        writer.insert(r);
    }
    FloorQueries &queries = stored.open();
    // The key is given by the database, so it is looked up by serial first; %2F is the slash.
    const QJsonObject unit = QJsonDocument::fromJson(floorAnswer(queries, QStringLiteral("/api/unit"),
                                                                 QUrlQuery(QStringLiteral("serial=SN%2F") +
                                                                           QString(300, QLatin1Char('7'))),
                                                                 FloorToday)
                                                         .body)
                                 .object();
    const qint64 id = unit[QStringLiteral("attempts")][0][QStringLiteral("id")].toInteger();
    const FloorAnswer a = floorAnswer(queries, QStringLiteral("/unit/data"),
                                      QUrlQuery(QStringLiteral("id=%1").arg(id)), FloorToday);
    ASSERT_EQ(a.status, 200);
    // The slash becomes an underscore, and "SN_" with 61 sevens makes 64 characters before the
    // extension.
    EXPECT_EQ(a.disposition, "attachment; filename=\"SN_" + QByteArray(61, '7') + ".dat\"");
}

// A unit's page says which plan judged each attempt; a database from before the plans still serves.
TEST(FloorUnit, EachAttemptNamesThePlanThatJudgedIt) {
    // Runs the same steps on a file without the plan columns and on a current one. The differences
    // between the two hang on the flag below.
    for (const int schema : {3, CurrentSchemaVersion}) {
        SCOPED_TRACE(schema);
        StoredFloor stored;
        {
            ResultsDatabase writer = stored.writer(schema);
            UnitRecord first = sampleIdentity(QStringLiteral("SN-P"), QStringLiteral("FAIL"),
                                              QDateTime(FloorToday, QTime(8, 0), Qt::UTC), 1);
            // The name holds characters that need escaping, and the fingerprint has 64 digits, so
            // that the page's shortened form can be told from the whole one.
            first.plan = {QStringLiteral("PX<500>"), QStringLiteral("B"), QString(64, QLatin1Char('c'))};
            writer.insert(first);
            writer.insert(sampleIdentity(QStringLiteral("SN-P"), QStringLiteral("PASS"),
                                         QDateTime(FloorToday, QTime(9, 0), Qt::UTC), 2));
        }
        FloorQueries &queries = stored.open();
        const QUrlQuery serial(QStringLiteral("serial=SN-P"));
        const QJsonArray attempts =
            QJsonDocument::fromJson(
                floorAnswer(queries, QStringLiteral("/api/unit"), serial, FloorToday).body)
                .object()[QStringLiteral("attempts")]
                .toArray();
        ASSERT_EQ(attempts.size(), 2);
        // With schema 3 the plan handed to the writer is not kept, and the attempts then read as
        // if they had none.
        const bool kept = schema >= PlanSchemaVersion;
        EXPECT_EQ(attempts[0][QStringLiteral("plan")].toString(), kept ? "PX<500>" : "");
        EXPECT_EQ(attempts[0][QStringLiteral("plan_fingerprint")].toString().size(), kept ? 64 : 0);
        EXPECT_EQ(attempts[1][QStringLiteral("plan")].toString(), "");
        const QByteArray page = floorAnswer(queries, QStringLiteral("/unit"), serial, FloorToday).body;
        // Counts one mention and not two: the second attempt had no plan and must not show the
        // first one's.
        EXPECT_EQ(page.count("class=\"plan\""), kept ? 1 : 0);
        // The page shortens the fingerprint to its first 12 digits, while the JSON gives all 64.
        EXPECT_EQ(page.contains("Test plan PX&lt;500&gt;, revision B (fingerprint cccccccccccc)."), kept);
        // Without the plan's columns no unit was judged by a plan, and its filter finds none.
        const QJsonObject planned =
            QJsonDocument::fromJson(floorAnswer(queries, QStringLiteral("/api/overview"),
                                                QUrlQuery(QStringLiteral("range=today&plan=PX<500>")),
                                                FloorToday)
                                        .body)
                .object();
        // One and not two: the second attempt was judged without a plan, so the filter leaves the
        // first attempt, and with it the unit.
        EXPECT_EQ(planned[QStringLiteral("total")][QStringLiteral("units")].toInt(), kept ? 1 : 0);
    }
}

TEST(FloorPlans, ADatabaseFromBeforeThePlansHasNonePublished) {
    StoredFloor stored;
    { ResultsDatabase writer = stored.writer(3); }
    FloorQueries &queries = stored.open();
    const FloorAnswer list = floorAnswer(queries, QStringLiteral("/api/plans"), {}, FloorToday);
    ASSERT_EQ(list.status, 200);
    // Having no plans is an ordinary answer with status 200. The flag lets a client tell it apart
    // without reading the page's words.
    EXPECT_EQ(QJsonDocument::fromJson(list.body).object()[QStringLiteral("published")], false);
    const FloorAnswer page = floorAnswer(queries, QStringLiteral("/plans"), {}, FloorToday);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("No plans published")) << page.body.toStdString();
    // Comparing revisions needs a plan that exists, so here the answer is not found.
    EXPECT_EQ(floorAnswer(queries, QStringLiteral("/plans/diff"),
                          QUrlQuery(QStringLiteral("name=A&from=1&to=2")), FloorToday)
                  .status,
              404);
}

TEST(FloorOptions, ListenAddressAndTheStandsDatabaseKeys) {
    const auto v4 = listenAddressOf(QStringLiteral("0.0.0.0:80"));
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->address, QHostAddress(QStringLiteral("0.0.0.0")));
    EXPECT_EQ(v4->port, 80);
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    const auto v6 = listenAddressOf(QStringLiteral("[::1]:8080"));
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->address, QHostAddress(QStringLiteral("::1")));
    // Refused are a port alone, a host name in place of an address, an empty port, a port above
    // 65535 and an empty address.
    for (const char *bad : {"8080", "localhost:8080", "127.0.0.1:", "127.0.0.1:70000", ":8080"})
        EXPECT_FALSE(listenAddressOf(QString::fromUtf8(bad))) << bad;

    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A host that begins with a slash is, for libpq, the folder of the server's Unix socket, so it
    // has to come through unchanged.
    ini.write("[Database]\r\nDriver=postgresql\r\nHost=/var/run/postgresql\r\nPort=5433\r\nName=floor\r\n");
    ini.close();
    const DatabaseSettings s = databaseSettingsFrom(ini.fileName());
    EXPECT_TRUE(s.isPostgres());
    EXPECT_EQ(s.Host, QStringLiteral("/var/run/postgresql"));
    EXPECT_EQ(s.Port, 5433);
    EXPECT_EQ(s.Name, QStringLiteral("floor"));
    EXPECT_EQ(s.User, QString()); // libpq's default
    // A settings file that is not there is an error. Defaults in its place would have the floor
    // read some other database.
    EXPECT_THROW(databaseSettingsFrom(dir.filePath(QStringLiteral("none.ini"))), Failure);
}

// The server on a real socket: GET answers with the page and headers that keep a browser from
// loading or running anything; a method that could write is not served.
TEST_F(FloorApi, ServesOverHttpOnLoopbackOnly) {
    // The clock is passed in as a function, so that "today" in a request means the day the
    // fixture's records were made for.
    FloorServer server(settings, basePath, [] { return FloorToday; });
    // Port 0 lets the system choose a free one, and the call returns the one it got. A 0 in return
    // means the server does not listen.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    QNetworkAccessManager net;
    const auto fetch = [&](const QByteArray &verb, const QString &path) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        QNetworkReply *reply = net.sendCustomRequest(request, verb);
        // Waits while events go on being handled, which the reply needs to make any progress.
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000));
        // Deletion waits until events are handled again, which happens during the next fetch. A
        // caller may read the reply it just got, but must be done with it before fetching another.
        reply->deleteLater();
        return reply;
    };
    QNetworkReply *page = fetch("GET", QStringLiteral("/stands"));
    EXPECT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(page->rawHeader("Content-Security-Policy").startsWith("default-src 'none'"));
    EXPECT_TRUE(page->readAll().contains("Stand 1"));
    QNetworkReply *json = fetch("GET", QStringLiteral("/api/overview?range=today"));
    EXPECT_EQ(
        QJsonDocument::fromJson(json->readAll())[QStringLiteral("total")][QStringLiteral("units")].toInt(),
        1); // today's other attempts are retests

    // Asks only that the answer is not 200, so the exact refusal may change without breaking the
    // test.
    for (const QByteArray verb : {"POST", "DELETE", "PUT"})
        EXPECT_NE(fetch(verb, QStringLiteral("/api/overview"))
                      ->attribute(QNetworkRequest::HttpStatusCodeAttribute)
                      .toInt(),
                  200)
            << verb.constData();
}

// An attempt's report drawn on demand from its stored data file and run context, by the stand's
// own report code; none for a record without a whole data file.
TEST_F(FloorApi, UnitReportPdfPerAttempt) {
    // Looks up the first attempt's key by serial. The serial is percent-encoded because the
    // hostile one holds characters that have a meaning in a query.
    const auto idOf = [this](const QString &serial) {
        return api(QStringLiteral("/api/unit"),
                   QStringLiteral("serial=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           serial)))[QStringLiteral("attempts")][0][QStringLiteral("id")]
            .toInteger();
    };
    const qint64 id = idOf(QStringLiteral("SN-1"));
    EXPECT_TRUE(ask(QStringLiteral("/unit"), QStringLiteral("serial=SN-1"))
                    .body.contains(QStringLiteral("/unit/report?id=%1").arg(id).toUtf8()));

    const FloorAnswer pdf = ask(QStringLiteral("/unit/report"), QStringLiteral("id=%1").arg(id));
    ASSERT_EQ(pdf.status, 200) << pdf.body.toStdString();
    EXPECT_EQ(pdf.contentType, QByteArray("application/pdf"));
    // Inline, so a browser shows the report instead of saving it; the name is still there for
    // whoever does save it.
    EXPECT_EQ(pdf.disposition, QByteArray("inline; filename=\"SN-1.pdf\""));
    QTemporaryDir dir;
    // The converter reads a file, so the answer is written to one and closed before the program
    // starts.
    QFile file(dir.filePath(QStringLiteral("r.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf.body);
    file.close();
    QProcess text;
    // The dash sends the text to standard output, where the test can read it.
    text.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    // Fonts in a PDF can give joined letters or special spaces. This normal form turns them into
    // plain ones, so the words below can be found.
    const QString words =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // As recorded: identity, stand, verdict and check rows; graphs from the data file, the
    // cross-load maps on the recorded run's 300 W scale (250 W at its fifth tick; the settings'
    // 200 W would give 167).
    for (const char *expected : {"SN-1", "ATX-A", "Stand 1", "PASS", "+5V ripple", "31 mV",
                                 "KHX +12V Summary", "Noise +12V8", "250"})
        EXPECT_TRUE(words.contains(QLatin1String(expected))) << expected << "\n" << words.toStdString();

    // An attempt that exists but has no usable data file and a key that does not exist are both
    // not found. A key that is no number is a bad request.
    for (const auto &[query, status] : std::vector<std::pair<QString, int>>{
             {QStringLiteral("id=%1").arg(idOf(QStringLiteral("SN-2"))), 404},
             {QStringLiteral("id=%1").arg(idOf(HostileSerial)), 404},
             {QStringLiteral("id=999999"), 404},
             {QStringLiteral("id=abc"), 400}})
        EXPECT_EQ(ask(QStringLiteral("/unit/report"), query).status, status) << query.toStdString();
}

} // namespace

} // namespace korvane::test
