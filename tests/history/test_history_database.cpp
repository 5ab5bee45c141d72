// The results database on a real SQLite file: schema and migrations, recording, the history
// queries and their paging, and the operator's messages for files that cannot take a record.
#include "app/window/HistoryModel.h"
#include "history/HistoryCsv.h"
#include "history/HistoryError.h"
#include "history/HistoryService.h"
#include "history/Outbox.h"
#include "history/ResultsDatabase.h"
#include "history/Schema.h"
#include "results/DataFileFormat.h"
#include "support/FuzzedRows.h"
#include "support/SchemaVersion1.h"
#include "support/StandSimProcess.h"
#include "support/UnitRecords.h"
#include "unit/UnitChecks.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::sampleIdentity;
using korvane::test::sampleUnit;

namespace {

// Gives each test an empty folder of its own, removed with all its files when the test ends.
struct SqliteFile : ::testing::Test {
    QTemporaryDir dir;
    // Uses dir in its initialiser, so it must be declared after it. The file name has to be the
    // one HistoryService opens in this folder with default settings, because some tests write
    // through the service and count through this path.
    QString path = dir.filePath(QStringLiteral("results.sqlite"));

    // Runs f and returns the text of the HistoryError it threw, or an empty string if it threw
    // none. Other exceptions pass through and fail the test.
    template <typename F> QString failureOf(F &&f) {
        try {
            f();
        } catch (const HistoryError &e) {
            return e.text();
        }
        return {};
    }
};

// Builds a filter with open ends: an argument left out gives an empty text or a null date, which
// restricts nothing.
HistoryFilter f(const QString &text = {}, const QString &verdict = {}, QDate from = {}, QDate to = {}) {
    return {text, verdict, from, to};
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
QStringList serials(const QList<HistoryRow> &rows) {
    QStringList out;
    for (const HistoryRow &r : rows)
        out << r.serial;
    return out;
}

TEST_F(SqliteFile, NewFileGetsTheSchemaAndReopeningKeepsRecords) {
    {
        // Lives in a scope of its own so the file is closed before it is opened again below.
        ResultsDatabase db = ResultsDatabase::sqlite(path);
        EXPECT_EQ(schemaVersion(db.connection()), CurrentSchemaVersion);
        const QStringList tables = db.connection().tables();
        for (const char *t : {"schema_version", "units", "checks", "measurements", "runs"})
            EXPECT_TRUE(tables.contains(QLatin1String(t))) << t;
        QSqlQuery q(db.connection());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        EXPECT_TRUE(indexes.contains(QStringLiteral("units_serial")));
        EXPECT_TRUE(indexes.contains(QStringLiteral("units_recorded_at")));
        db.insert(sampleUnit(QStringLiteral("SN1")));
    }
    ResultsDatabase again = ResultsDatabase::sqlite(path);
    EXPECT_EQ(again.count(), 1);
    QSqlQuery q(again.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
    // Still one row: reopening a current file must not apply or note the schema a second time.
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(SqliteFile, RecordReadsBackWholeWithItsDataFileByteForByte) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    // The 89 milliseconds show that the stored time keeps three digits with a leading zero,
    // ".089".
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    const UnitRecord unit = sampleUnit(QStringLiteral("SN-0001"), QStringLiteral("FAIL"), at, 7);
    const auto id = db.insert(unit);
    ASSERT_TRUE(id.has_value());
    UnitRecord back = db.load(*id);
    EXPECT_EQ(back.id, *id);
    // The key is given by the database and the original record has none, so it is reset before the
    // two are compared whole.
    back.id = 0;
    EXPECT_EQ(back, unit);
    EXPECT_EQ(qUncompress(back.data), korvane::test::sampleDataFile(7));
    // qCompress's framing: the uncompressed length, 4 bytes big-endian, then the zlib stream.
    ASSERT_GE(back.data.size(), 6);
    // The first four bytes state the length of a whole data file before compression, which
    // restoreDataFile compares before it inflates anything.
    EXPECT_EQ(qFromBigEndian<quint32>(back.data.constData()), 1323754u);
    // 0x78 is the usual first byte of a zlib stream: deflate with a 32 KB window.
    EXPECT_EQ(static_cast<unsigned char>(back.data[4]), 0x78);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT recorded_at FROM units")) && q.next());
    // The time is stored as UTC text with a fixed number of digits, so sorting the text sorts the
    // times.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2026-03-04T05:06:07.089Z"));
}

TEST_F(SqliteFile, AVersion1FileIsUpgradedInPlaceKeepingEveryRow) {
    const QString original = dir.filePath(QStringLiteral("v1.sqlite"));
    {
        // A plain Qt connection writes the old layout, because opening the file through
        // ResultsDatabase would upgrade it at once.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        raw.setDatabaseName(original);
        ASSERT_TRUE(raw.open());
        ASSERT_TRUE(test::writeSchemaVersion1(raw));
        raw.close();
    }
    // Comes after the block, when the raw handle is gone: Qt complains when a connection is
    // removed while a handle to it still exists.
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    // The upgrade runs on a copy under the usual path.
    ASSERT_TRUE(QFile::copy(original, path));

    ResultsDatabase db = ResultsDatabase::sqlite(path);
    EXPECT_EQ(schemaVersion(db.connection()), CurrentSchemaVersion);
    EXPECT_EQ(db.count(), 2);
    // Loads the second old row through the current code, so columns and tables added later have to
    // be filled with empty defaults.
    const UnitRecord old = db.load(2);
    EXPECT_EQ(old.serial, "OLD-2");
    ASSERT_EQ(old.checks.size(), 2);
    EXPECT_EQ(old.checks[1].measured, "12 ms");
    EXPECT_TRUE(old.measurements.isEmpty()); // judged before numbers were kept
    EXPECT_EQ(old.context, UnitContext{});
    // The upgraded file takes new records whole.
    const UnitRecord unit = sampleUnit(QStringLiteral("NEW-1"));
    // Keys carry on after the old rows; the new record is read back whole to show that no column
    // of the upgraded file is missing.
    UnitRecord back = db.load(*db.insert(unit));
    back.id = 0;
    EXPECT_EQ(back, unit);
}

TEST_F(SqliteFile, MeasurementsKeepTheirLimitsAsNumbersAndNullWhereNone) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    db.insert(sampleUnit(QStringLiteral("SN1")));
    QSqlQuery q(db.connection());
    // This measurement has an upper limit and no lower one. The missing limit must be NULL, since
    // a stored 0 would read as a real limit of zero.
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT value, low, high, unit FROM measurements WHERE name = '+5V highest noise'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 31.0);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toDouble(), 50.0);
    EXPECT_EQ(q.value(3).toString(), "mV");
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT test, steps, total_power, mains_volts, ended FROM runs ORDER BY test")));
    QStringList runs;
    // A NULL voltage is spelt out, because toString() on it would give the same empty text as an
    // empty value.
    while (q.next())
        runs << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(0).toString())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt())
                    .arg(q.value(3).isNull() ? QStringLiteral("NULL") : q.value(3).toString(),
                         q.value(4).toString());
    EXPECT_EQ(runs, QStringList({"KHX 0 1500 NULL stopped", "PFC 200 650 230.5 ended"}));
}

TEST_F(SqliteFile, RetestAddsARecordAndAResendAddsNone) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    // Each sampleUnit call makes a record with an id of its own, so the same serial number twice
    // is a retest and adds a second unit.
    const UnitRecord first = sampleUnit(QStringLiteral("SN1"), QStringLiteral("FAIL"));
    EXPECT_TRUE(db.insert(first).has_value());
    EXPECT_TRUE(db.insert(sampleUnit(QStringLiteral("SN1"), QStringLiteral("PASS"))).has_value());
    // The record id decides, not the serial number. A resend is reported by an empty result
    // instead of an error, so a sender that got no answer can simply try again.
    EXPECT_FALSE(db.insert(first).has_value()); // same record id: already there
    EXPECT_EQ(db.count(), 2);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM checks")) && q.next());
    // Two units with three checks each. Nine would mean that the refused resend had still written
    // its checks.
    EXPECT_EQ(q.value(0).toInt(), 6);
}

// A program knowing schema `known` meets a database whose schema_version says (version,
// compatible_from): it records when the schema says it still may, and never upgrades or
// touches a newer one.
TEST_F(SqliteFile, NewerSchemaIsRecordedIntoOnlyWhenItStaysCompatible) {
    // Recording is allowed when compatible_from is not above the schema the program knows. A
    // database with version 99 and compatible from 5 is refused by the current program, and one
    // compatible from 3 is refused by a program that knows 2, while compatible from 2 is accepted.
    // NULL gives no promise and is refused.
    const struct {
        int version;
        const char *compatibleFrom; // SQL
        int known;
        bool records;
    } cases[] = {
        {CurrentSchemaVersion + 1, "3", CurrentSchemaVersion, true}, // an index or a table more
        {CurrentSchemaVersion + 1, "2", CurrentSchemaVersion, true},
        {99, "5", CurrentSchemaVersion, false},                          // records differently
        {CurrentSchemaVersion + 1, "NULL", CurrentSchemaVersion, false}, // says nothing: not readable
        {CurrentSchemaVersion, "2", 2, true},                            // this schema, an older program
        {CurrentSchemaVersion, "3", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("schema %1 compatible from %2, program knows %3")
                         .arg(c.version)
                         .arg(QLatin1String(c.compatibleFrom))
                         .arg(c.known)
                         .toStdString());
        // Each case starts from a new file, because the previous one left its version numbers and
        // rows behind.
        QFile::remove(path);
        {
            // Builds a genuine current database with one unit and then changes just the two
            // numbers, so a refusal can come from nothing else.
            ResultsDatabase db = ResultsDatabase::sqlite(path);
            db.insert(sampleUnit(QStringLiteral("SN1")));
            ASSERT_TRUE(
                QSqlQuery(db.connection())
                    .exec(QStringLiteral("UPDATE schema_version SET version = %1, compatible_from = %2")
                              .arg(c.version)
                              .arg(QLatin1String(c.compatibleFrom))));
        }
        const QString text = failureOf([&] {
            ResultsDatabase older = ResultsDatabase::sqlite(path, c.known);
            // The program works at the lower of the two schemas: its own when the file is newer,
            // the file's when it is not.
            EXPECT_EQ(older.schema(), std::min(c.version, c.known));
            // Writes and reads back within the same opening, so both directions are tried under
            // the schema agreed on.
            UnitRecord back = older.load(*older.insert(sampleUnit(QStringLiteral("SN2"))));
            EXPECT_EQ(back.serial, QStringLiteral("SN2"));
            EXPECT_EQ(back.measurements.size(), 3);
        });
        if (c.records) {
            EXPECT_TRUE(text.isEmpty()) << text;
        } else {
            EXPECT_TRUE(text.contains(QLatin1String("newer version"))) << text;
            EXPECT_TRUE(text.contains(path)) << text;
            // The comma closes the number, so schema 9 could not pass for 99.
            EXPECT_TRUE(text.contains(QStringLiteral("schema %1,").arg(c.version))) << text;
        }
        // Looks at the file through a plain connection, so the check itself cannot upgrade it.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        EXPECT_EQ(schemaVersion(raw), c.version); // left as it was
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM units")) && q.next());
        // The first unit plus SN2 where recording was allowed; a refusal must leave just the
        // first.
        EXPECT_EQ(q.value(0).toInt(), c.records ? 2 : 1);
        // The statement is finished, the connection closed and the handle emptied before the name
        // is removed. The name "raw" is used again in the next round, so it must be free by then.
        q.finish();
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
}

// The step from 2 to 3 only adds, so a program that knows 2 keeps recording after a newer one
// upgraded the file, and the upgrade keeps every row.
TEST_F(SqliteFile, AnOlderProgramsFileIsUpgradedAndItStillRecordsThere) {
    {
        // The second argument is the schema this program knows, so a new file is created at
        // version 2 and has no stand_outbox table.
        ResultsDatabase older = ResultsDatabase::sqlite(path, 2);
        EXPECT_EQ(schemaVersion(older.connection()), 2);
        EXPECT_FALSE(older.connection().tables().contains(QStringLiteral("stand_outbox")));
        older.insert(sampleUnit(QStringLiteral("OLD-1")));
    }
    {
        ResultsDatabase current = ResultsDatabase::sqlite(path);
        const SchemaState state = schemaState(current.connection());
        EXPECT_EQ(state.version, CurrentSchemaVersion);
        // An upgraded file still states 2 as the oldest schema that may record into it. That is
        // what lets the older program in again below.
        EXPECT_EQ(state.compatibleFrom, 2);
        QSqlQuery q(current.connection());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        for (const char *index : {"units_floor", "checks_failed", "measurements_capability"})
            EXPECT_TRUE(indexes.contains(QLatin1String(index))) << index;
        EXPECT_EQ(current.count(), 1);
        // Inserted by the newer program between the two older openings, so the count of 3 at the
        // end shows that both see and add to the same rows.
        current.insert(sampleUnit(QStringLiteral("NEW-1")));
    }
    ResultsDatabase older = ResultsDatabase::sqlite(path, 2);
    EXPECT_EQ(older.schema(), 2);
    // At schema 2 there is no reporting, so the call returns false instead of failing, even though
    // the file has been upgraded by now.
    EXPECT_FALSE(older.report({QStringLiteral("stand"), QDateTime::currentDateTimeUtc(), 1, 0, {}}));
    older.insert(sampleUnit(QStringLiteral("OLD-2")));
    EXPECT_EQ(older.count(), 3);
    // The older program must not set the version back to the one it knows.
    EXPECT_EQ(schemaVersion(older.connection()), CurrentSchemaVersion);
}

// Rows another program or a hand at the SQL prompt left: fuzzing's findings load or are refused
// with a reason, and a PWR_OK report the stand could not have sent in 16 bits is not taken for one.
TEST_F(SqliteFile, StoredRowsLoadWhateverTheyHoldOrAreRefused) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    const QDir folder(QStringLiteral(KORVANE_TEST_DATA "/fuzz/fuzz_database_rows"));
    const QStringList names = folder.entryList(QDir::Files);
    // An empty or misplaced folder would let the loop pass without having tried anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(test::writeFuzzedRows(db.connection(), file.readAll())) << name;
        // Either outcome is accepted for odd rows: a record that loads, or a HistoryError. Any
        // other exception ends the test as a failure.
        try {
            const UnitRecord r = db.load(1);
            // Counts independently what the loader should have taken as PWR_OK reports: the right
            // test and name, and a value that fits in 16 unsigned bits.
            const auto reports =
                std::count_if(r.measurements.begin(), r.measurements.end(), [](const Measurement &m) {
                    return m.test == PsuTestName && m.name == PwrOkDelayName && m.value >= 0 &&
                           m.value <= 65535;
                });
            EXPECT_EQ(r.context.pwrOkOn.size(), static_cast<size_t>(reports)) << name;
        } catch (const HistoryError &) {
        }
    }

    // The values sit on both sides of the limits: 0 and 65535 are reports, -1 and 65536 are not.
    // 1e205 is there because converting such a double to an integer type is undefined in C++, so
    // the range has to be checked first.
    const struct {
        double value;
        bool report;
    } cases[] = {{212, true}, {1e205, false}, {-1, false}, {65536, false}, {65535, true}, {0, true}};
    UnitRecord unit = sampleIdentity(QStringLiteral("PWR-1"));
    unit.measurements.clear();
    for (const auto &c : cases)
        unit.measurements.append({PsuTestName, PwrOkDelayName, c.value, 100, 500, QStringLiteral("ms")});
    const UnitRecord back = db.load(*db.insert(unit));
    EXPECT_EQ(back.measurements.size(), std::size(cases)); // kept as numbers all the same
    // The reports come back in the order of their measurements, with the refused ones left out.
    EXPECT_EQ(back.context.pwrOkOn, (std::vector<uint16_t>{212, 65535, 0}));
}

TEST_F(SqliteFile, DamagedFileIsNamedAndNotWrittenOver) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 5400 bytes that do not start with SQLite's file header. SQLite would take an empty file for
    // a new database, so the file must have contents.
    const QByteArray junk = QByteArray("not a database, just bytes ").repeated(200);
    file.write(junk);
    file.close();
    const QString text = failureOf([&] { ResultsDatabase::sqlite(path); });
    EXPECT_TRUE(text.contains(QLatin1String("damaged"))) << text.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte the same: opening a file that is no database must not replace it or add a
    // schema to it.
    EXPECT_EQ(file.readAll(), junk);
}

TEST_F(SqliteFile, LockedFileSaysSoAndTheNextTryWorks) {
    HistoryService service(DatabaseSettings{}, dir.path() + QLatin1Char('/'));
    ResultsDatabase other = ResultsDatabase::sqlite(path);
    // An exclusive transaction on a second connection keeps other connections from writing until
    // it ends.
    ASSERT_TRUE(QSqlQuery(other.connection()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const QString text = failureOf([&] { service.record(sampleUnit(QStringLiteral("SN1"))); });
    EXPECT_TRUE(text.contains(QLatin1String("locked"))) << text.toStdString();
    ASSERT_TRUE(QSqlQuery(other.connection()).exec(QStringLiteral("ROLLBACK")));
    // The same service object is used again, so a failed attempt must not leave it holding a
    // broken connection.
    EXPECT_GT(service.record(sampleUnit(QStringLiteral("SN1"))), 0);
    // One unit, not two: the attempt that met the lock left nothing behind.
    EXPECT_EQ(other.count(), 1);
}

TEST_F(SqliteFile, EmptySerialNumberIsRefused) {
    HistoryService service(DatabaseSettings{}, dir.path() + QLatin1Char('/'));
    // Blanks alone count as no serial number, so the text has to be trimmed before it is checked.
    for (const char *serial : {"", "   "}) {
        const QString text = failureOf([&] { service.record(sampleUnit(QLatin1String(serial))); });
        EXPECT_TRUE(text.contains(QLatin1String("serial number"))) << serial;
    }
    // Looks for the file first, since opening it through ResultsDatabase would create it. Both no
    // file and an empty one are accepted.
    EXPECT_FALSE(QFile::exists(path) && ResultsDatabase::sqlite(path).count() > 0);
}

TEST_F(SqliteFile, UnknownDriverIsRefusedNamingTheKeyAndTheWords) {
    // Neither a near miss such as "sqlite3" nor an empty word falls back to a default driver.
    for (const char *driver : {"postgres", "sqlite3", ""}) {
        DatabaseSettings settings;
        settings.Driver = QLatin1String(driver);
        HistoryService service(settings, dir.path() + QLatin1Char('/'));
        const QString text = failureOf([&] { service.record(sampleUnit(QStringLiteral("SN1"))); });
        // The blank after the placeholder closes the word, so the message has to repeat the value
        // exactly, even when it is empty.
        EXPECT_TRUE(text.contains(QStringLiteral("[Database]: Driver=%1 ").arg(QLatin1String(driver))))
            << text;
        EXPECT_TRUE(text.contains(QLatin1String("sqlite or postgresql"))) << text;
        // Testing the connection from the settings gives the same message as recording does, so
        // the operator sees one wording for one mistake.
        EXPECT_EQ(testDatabaseConnection(settings, dir.path() + QLatin1Char('/')), text);
    }
    // The driver is checked before any file is opened or created.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SqliteFile, PathThatKeepsNothingIsRefused) {
    // An in-memory database, in both of SQLite's spellings, a device that drops what is written,
    // and a folder in place of a file. Records sent to the first three would be gone without an
    // error, so they are refused by name.
    for (const QString &where : {QStringLiteral(":memory:"), QStringLiteral("file::memory:?cache=shared"),
                                 QStringLiteral("/dev/null"), dir.path()}) {
        DatabaseSettings settings;
        settings.Path = where;
        HistoryService service(settings, dir.path() + QLatin1Char('/'));
        const QString text = failureOf([&] { service.record(sampleUnit(QStringLiteral("SN1"))); });
        EXPECT_TRUE(text.contains(QLatin1String("would keep nothing"))) << where << text;
    }
}

// Twelve units over three local days, a few sharing one recorded time.
struct Filled : SqliteFile {
    // Writes the rows through a database that is closed again at the end, so each test opens the
    // file itself. The serial numbers are chosen for the filters: "B_200" and "B%201" contain the
    // SQL wildcards, and "c-302" is in lower case.
    void SetUp() override {
        ResultsDatabase db = ResultsDatabase::sqlite(path);
        const struct {
            const char *serial, *model, *op, *verdict;
            int day, hour;
        } rows[] = {
            {"A-100", "ATX-650", "Kim", "PASS", 10, 9},   {"A-101", "ATX-650", "Kim", "FAIL", 10, 10},
            {"B_200", "SFX-450", "Lee", "PASS", 10, 11},  {"B%201", "SFX-450", "Lee", "INCOMPLETE", 11, 8},
            {"C-300", "ATX-850", "Park", "PASS", 11, 8},  {"C-301", "ATX-850", "Park", "PASS", 11, 8},
            {"c-302", "atx-850", "Kim", "FAIL", 11, 23},  {"D-400", "TFX-300", "Lee", "PASS", 12, 0},
            {"D-401", "TFX-300", "Lee", "PASS", 12, 1},   {"E-500", "ATX-650", "Moss", "FAIL", 12, 2},
            {"E-501", "ATX-650", "Moss", "PASS", 12, 23}, {"E-502", "ATX-650", "Moss", "PASS", 13, 0},
        };
        for (const auto &r : rows) {
            // Local time, because the filters speak of local days while the file stores UTC. E-501
            // at 23:30 on the 12th and E-502 at 00:30 on the 13th lie on either side of a day's
            // end, so a range up to the 12th has to take the first and leave the second.
            UnitRecord u =
                test::sampleIdentity(QLatin1String(r.serial), QLatin1String(r.verdict),
                                     QDateTime(QDate(2026, 5, r.day), QTime(r.hour, 30), Qt::LocalTime));
            u.model = QLatin1String(r.model);
            u.operatorName = QLatin1String(r.op);
            db.insert(u);
        }
    }
};

TEST_F(Filled, FiltersSelectTheRightUnitsNewestFirst) {
    // Rows with equal times come in falling key order: B%201, C-300 and C-301 were all recorded on
    // the 11th at 08:30 and are listed the other way round. In the combined case c-302 drops out
    // by its verdict, D-401 by its model and E-502 by its day.
    const struct {
        const char *why;
        HistoryFilter filter;
        QStringList expected;
    } cases[] = {
        {"everything, newest first, equal times by key",
         f(),
         {"E-502", "E-501", "E-500", "D-401", "D-400", "c-302", "C-301", "C-300", "B%201", "B_200", "A-101",
          "A-100"}},
        {"serial, any case", f(QStringLiteral("C-30")), {"c-302", "C-301", "C-300"}},
        {"model", f(QStringLiteral("sfx")), {"B%201", "B_200"}},
        {"operator", f(QStringLiteral("moss")), {"E-502", "E-501", "E-500"}},
        {"% is a character, not a wildcard", f(QStringLiteral("B%")), {"B%201"}},
        {"_ is a character, not a wildcard", f(QStringLiteral("B_")), {"B_200"}},
        {"blanks around are ignored", f(QStringLiteral("  a-10 ")), {"A-101", "A-100"}},
        {"verdict", f({}, QStringLiteral("FAIL")), {"E-500", "c-302", "A-101"}},
        {"one local day, both ends inside",
         f({}, {}, QDate(2026, 5, 11), QDate(2026, 5, 11)),
         {"c-302", "C-301", "C-300", "B%201"}},
        {"from a day on", f({}, {}, QDate(2026, 5, 12)), {"E-502", "E-501", "E-500", "D-401", "D-400"}},
        {"up to a day", f({}, {}, {}, QDate(2026, 5, 10)), {"B_200", "A-101", "A-100"}},
        {"text, verdict and range together",
         f(QStringLiteral("atx"), QStringLiteral("PASS"), QDate(2026, 5, 11), QDate(2026, 5, 12)),
         {"E-501", "C-301", "C-300"}},
        {"nothing matches", f(QStringLiteral("nope")), {}},
    };
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    // The limit of 100 is above the twelve units, so one page holds the whole answer. Joined text
    // makes a failure show both lists at once.
    for (const auto &c : cases)
        EXPECT_EQ(serials(db.page(c.filter, {}, 100)).join(u' ').toStdString(),
                  c.expected.join(u' ').toStdString())
            << c.why;
}

TEST_F(Filled, PagesFollowEachOtherWithoutGapsOrRepeats) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    const QStringList all = serials(db.page({}, {}, 100));
    for (int size : {1, 2, 5}) {
        QStringList joined;
        // An empty cursor starts at the newest unit.
        HistoryCursor after;
        for (;;) {
            const QList<HistoryRow> page = db.page({}, after, size);
            joined += serials(page);
            // A page that is not full is the last. With 12 units, size 5 ends on a page of 2,
            // while sizes 1 and 2 end on an empty page. The check has to come before back(), which
            // must not be called on an empty list.
            if (page.size() < size) break;
            // Time and key are both needed. C-300 and B%201 share a time and are split by a page
            // border at size 2, so a cursor with the time alone would skip one or repeat it.
            after = {page.back().recordedAt, page.back().id};
        }
        EXPECT_EQ(joined.join(u' ').toStdString(), all.join(u' ').toStdString()) << "page size " << size;
    }
}

// Rows another writer left with odd recorded times (the fuzzer's findings): paging walks each
// listed row once and ends; a time stored as bytes is left out.
TEST_F(SqliteFile, PagesEndOverRowsWithOddRecordedTimes) {
    // Bound as a blob because it is a QByteArray, and SQLite keeps blobs apart from text even when
    // both are empty.
    const QVariant bytes = QByteArray("", 0); // empty, not null
    // An empty time sorts after any real one in the newest-first list, and equal empty times go by
    // falling key: 9, 5, 0. For the row with key 0 the cursor becomes an empty time with key 0,
    // which must not start the listing over again.
    const struct {
        const char *why;
        QList<std::pair<qint64, QVariant>> rows; // key, recorded_at
        QStringList listed;
    } cases[] = {
        {"an empty time ends a page", {{1, "2026-05-10T07:30:00.000Z"}, {2, ""}}, {"SN1", "SN2"}},
        {"only empty times", {{0, ""}, {5, ""}, {9, ""}}, {"SN9", "SN5", "SN0"}},
        {"key 0 with an empty time", {{0, ""}}, {"SN0"}},
        {"a time stored as bytes", {{3, bytes}, {6, "2024-03-05T10:11:12Z"}, {7, ""}}, {"SN6", "SN7"}},
    };
    for (const auto &c : cases) {
        QFile::remove(path);
        ResultsDatabase db = ResultsDatabase::sqlite(path);
        QSqlQuery q(db.connection());
        for (const auto &[id, at] : c.rows) {
            // Writes the row directly, because insert() takes a record with a proper time and
            // could not produce these. The four placeholders are the key, the record id, the time
            // and the serial number, bound in that order.
            q.prepare(
                "INSERT INTO units (id, record_uid, recorded_at, serial, vendor, model, code, rated_power,"
                " operator, stand, program_version, verdict, data) VALUES (?, ?, ?, ?, '', '', '', 0, '',"
                " '', '', 'PASS', x'')");
            for (const QVariant &v :
                 {QVariant(id), QVariant(QString::number(id)), at, QVariant(QStringLiteral("SN%1").arg(id))})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        EXPECT_EQ(serials(db.page({}, {}, 100)), c.listed) << c.why;
        for (int size : {1, 2}) {
            QStringList joined;
            HistoryCursor after;
            // Bounded so that a cursor that does not move fails the comparison below instead of
            // looping for ever. At size 1 the walk needs one page per listed row and an empty one
            // to end, which is at most the number of rows plus one.
            for (int pages = 0; pages <= c.rows.size(); ++pages) {
                const QList<HistoryRow> page = db.page({}, after, size);
                joined += serials(page);
                if (page.size() < size) break;
                after = {page.back().recordedAt, page.back().id};
            }
            EXPECT_EQ(joined, c.listed) << c.why << ", page size " << size;
        }
    }
}

TEST(HistoryCsv, FieldsAreQuotedOnlyWhereNeeded) {
    // One field for each reason to quote: a comma, a quote mark, which is also doubled, and a line
    // break. "Kim" and "PASS" need none and stay bare.
    const QList<HistoryRow> rows = {{1, QStringLiteral("2026-05-10T07:30:00.000Z"), QStringLiteral("SN,1"),
                                     QStringLiteral("Ve\"n"), QStringLiteral("M\n2"), QStringLiteral("Kim"),
                                     QStringLiteral("PASS")}};
    // Worked out here because the local time depends on the time zone of the machine running the
    // test.
    const QString local = localRecordedAt(rows[0].recordedAt);
    EXPECT_EQ(historyCsvHeader(), QByteArray("Recorded,Serial,Vendor,Model,Operator,Verdict,Test plan\r\n"));
    // The last field, the test plan, is empty but keeps its comma, so each line has as many fields
    // as the header.
    EXPECT_EQ(historyCsvLines(rows), local.toUtf8() + ","
                                                      "\"SN,1\",\"Ve\"\"n\",\"M\n2\",Kim,PASS,\r\n");
    // A spreadsheet would run text that begins with =, @, - or + as a formula. The leading
    // apostrophe makes it plain text.
    const QList<HistoryRow> formula = {{2, rows[0].recordedAt, QStringLiteral("=HYPERLINK(1)"),
                                        QStringLiteral("@V"), QStringLiteral("-M"), QStringLiteral("+Op"),
                                        QStringLiteral("FAIL")}};
    EXPECT_EQ(historyCsvLines(formula), local.toUtf8() + ",'=HYPERLINK(1),'@V,'-M,'+Op,FAIL,\r\n");
    QList<HistoryRow> planned = rows;
    // The fingerprint is cut to its first 12 characters, and the field is quoted because its parts
    // are joined by commas.
    planned[0].plan = {QStringLiteral("PX-500"), QStringLiteral("B"), QStringLiteral("0123456789abcdef")};
    EXPECT_TRUE(
        historyCsvLines(planned).endsWith(",PASS,\"PX-500, revision B, fingerprint 0123456789ab\"\r\n"));
}

// Another program on the same outbox sent the record meanwhile and a new record took its key:
// taking the first one out must leave the new one waiting.
TEST_F(SqliteFile, OutboxTakesOutTheSentRecordNotTheOneThatReusedItsKey) {
    // Two outboxes on one file play the part of two programs.
    Outbox mine(path), other(path);
    mine.add(sampleIdentity(QStringLiteral("FIRST")));
    // Reading the next record leaves it in the outbox; it goes when sent() is called with its id.
    const std::optional<UnitRecord> sending = mine.next();
    ASSERT_TRUE(sending);
    other.sent(sending->uid);
    other.add(sampleIdentity(QStringLiteral("SECOND")));
    // Checks the premise: with the first record gone, SQLite hands the same key to the second. If
    // the keys differed, the test would pass without proving anything.
    ASSERT_EQ(ResultsDatabase::sqlite(path).page({}, {}, 10).at(0).id, sending->id); // the key again
    // The late confirmation carries the record's own id and not its key, so it finds nothing to
    // remove.
    mine.sent(sending->uid);
    ASSERT_EQ(mine.waiting(), 1);
    EXPECT_EQ(mine.next()->serial, QStringLiteral("SECOND"));
}

// A stored blob is checked against a whole data file's length before anything is inflated.
TEST(RestoreDataFile, TakesOnlyABlobThatStatesAndHoldsAWholeDataFile) {
    const QByteArray file = test::sampleDataFile(5);
    // Level 1 is zlib's fastest setting; the framing is the same at all levels.
    const QByteArray good = qCompress(file, 1);
    // Leaves the compressed stream whole and overwrites just the stated length, the first four
    // bytes. The copy is changed, not the shared good blob.
    const auto stating = [&](quint32 length) {
        QByteArray blob = good;
        qToBigEndian(length, blob.data());
        return blob;
    };
    // Packs other bytes but states a whole data file.
    const auto statingOver = [&](const QByteArray &bytes) {
        // The reverse of the helper above: the stated length is right and the contents are not, so
        // the lie shows only while inflating.
        QByteArray blob = qCompress(bytes, 1);
        qToBigEndian(quint32(file.size()), blob.data());
        return blob;
    };
    // The first group fails on the stated length or on a blob too short to hold one. The later
    // rows state the right length, so inflating has to stop at a whole file's size and refuse both
    // a stream that ends early and one that goes on.
    const struct {
        const char *why;
        QByteArray blob;
        bool taken;
    } cases[] = {
        {"whole", good, true},
        {"claims far more", stating(0x7FFFFFF0u), false},
        {"claims a byte more", stating(quint32(file.size()) + 1), false},
        {"claims a byte less", stating(quint32(file.size()) - 1), false},
        {"length only", good.left(4), false},
        {"cut short", good.left(3), false},
        {"another size", qCompress(QByteArray(1000, 'x')), false},
        {"stream cut short", good.left(good.size() / 2), false},
        {"holds a byte more than it states", statingOver(file + 'x'), false},
        // Once inflated whole before the size was checked: 400 kB of such a blob took most of a gigabyte.
        {"holds 24 MB", statingOver(QByteArray(24'000'000, '\0')), false},
    };
    for (const auto &c : cases) {
        // A new store for each case, so a partly restored one cannot affect the next.
        auto store = std::make_unique<TestResultStore>();
        PsuProperties psu = defaultPsuProperties();
        EXPECT_EQ(restoreDataFile(c.blob, *store, psu), c.taken) << c.why;
        if (c.taken) {
            // Writing the restored store out again has to give the very same file, which shows
            // that no field was lost on the way in.
            EXPECT_EQ(serialiseDataFile(*store, psu), file);
        }
    }
}

TEST_F(Filled, ServiceListsPagesLoadsUnitsAndExports) {
    HistoryService service(DatabaseSettings{}, dir.path() + QLatin1Char('/'));
    HistoryModel model(service);
    model.setFilter({});
    // The rows arrive later, so the model has to be waited for before its contents are read.
    ASSERT_TRUE(test::waitUntil([&] { return !model.loading(); }));
    EXPECT_EQ(model.rowCount(), 12);
    // Twelve units are less than a page, so the model knows after one fetch that there is nothing
    // more to ask for.
    EXPECT_TRUE(model.atEnd());
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(0, HistoryModel::Serial), Qt::DisplayRole).toString(),
              QStringLiteral("E-502"));

    const qint64 id = model.row(0).id;
    // The spy has to exist before the request is made, or a quick answer would be missed.
    QSignalSpy loaded(&service, &HistoryService::unitLoaded);
    const quint64 request = service.loadUnit(id);
    ASSERT_TRUE(test::waitUntil([&] { return loaded.size() == 1; }));
    // The answer carries the number that loadUnit returned, which lets a caller tell its own
    // answer from that to an earlier request.
    EXPECT_EQ(loaded[0][0].toULongLong(), request);
    EXPECT_EQ(loaded[0][1].value<UnitRecord>().serial, QStringLiteral("E-502"));

    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    QSignalSpy exported(&service, &HistoryService::exported);
    service.exportCsv(f(QStringLiteral("moss")), csv);
    ASSERT_TRUE(test::waitUntil([&] { return exported.size() == 1; }));
    // The export reports its number of rows, without the header.
    EXPECT_EQ(exported[0][1].toInt(), 3);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Four line ends: the header and the three units of the operator "Moss".
    EXPECT_EQ(file.readAll().count("\r\n"), 4);
}

TEST_F(SqliteFile, ModelFetchesAPageAtATimeAsTheViewAsks) {
    {
        ResultsDatabase db = ResultsDatabase::sqlite(path);
        // SQLite then does not wait for the disk after each of the 450 inserts. This just saves
        // time, as the file need not survive a power cut.
        QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int i = 0; i < 450; ++i) {
            UnitRecord u = test::sampleIdentity(QStringLiteral("SN%1").arg(i, 4, 10, QLatin1Char('0')));
            // One second apart, so the order is fixed by time: SN0449 is the newest and SN0000 the
            // oldest.
            u.recordedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i);
            db.insert(u);
        }
    }
    HistoryService service(DatabaseSettings{}, dir.path() + QLatin1Char('/'));
    HistoryModel model(service);
    model.reload();
    ASSERT_TRUE(test::waitUntil([&] { return !model.loading(); }));
    // The first load brings one page, however many rows there are.
    EXPECT_EQ(model.rowCount(), HistoryModel::PageSize);
    // The second page makes 400 and the third adds the remaining 50, so these numbers hold for a
    // page of 200 rows.
    for (int expected : {400, 450}) {
        ASSERT_TRUE(model.canFetchMore({}));
        model.fetchMore({});
        ASSERT_TRUE(test::waitUntil([&] { return !model.loading(); }));
        EXPECT_EQ(model.rowCount(), expected);
    }
    // The short third page marks the end, so a view that keeps scrolling asks for nothing more.
    EXPECT_FALSE(model.canFetchMore({}));
    // The last of the 450 rows is the oldest unit, so the pages were appended in order.
    EXPECT_EQ(model.row(449).serial, QStringLiteral("SN0000"));
}

} // namespace
