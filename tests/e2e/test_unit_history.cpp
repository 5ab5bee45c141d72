// A unit tested against the simulator, recorded from the Report page into the SQLite results
// file beside the program, and opened again from the History page; and a results file that
// cannot take the record, which must leave the unit in memory ready to record again.
#include "app/ProgramRoot.h"
#include "app/window/HistoryModel.h"
#include "app/window/HistoryPage.h"
#include "core/ControlNames.h"
#include "history/ResultsDatabase.h"
#include "results/DataFileFormat.h"
#include "support/UnprivilegedFiles.h"
#include "support/WindowBench.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

const QByteArray UnitSettings = "[PSU]\nVendor=Acme\nModel=PX-500\nSN=HIST-0001\nPower=500\n"
                                "[ATS]\npsu_type=1\npower_5vstb=25\n"
                                "[General]\nOperator=Kim\n";

struct HistoryBench : korvane::test::WindowBench {
    HistoryBench() : WindowBench({"--seed", "11"}, UnitSettings) {}

    bool runStandbyTest() {
        click(names::bSTStart);
        return waitUntil(
            [&] {
                const auto &run = state->unit.run(TestKind::Stb);
                return run && run->state == RunState::Ended;
            },
            240000);
    }
    void show(const QString &page) { find<QTabWidget>(names::PC)->setCurrentWidget(find(page)); }
    QByteArray dataFile() { return serialiseDataFile(state->store, state->psu); }
    QString results() { return folder.filePath("results.sqlite"); }
    // The Report page's table as "test|check|limit|measured|result" rows.
    QStringList reportRows() {
        auto *table = find<QTableWidget>(names::ReportChecks);
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << table->item(r, c)->text();
            rows << cells.join('|');
        }
        return rows;
    }
};

struct StoredUnit {
    QString serial, verdict, operatorName;
    QByteArray data;
    QStringList checks;
};

// What the results file holds, read with a connection of the test's own.
QList<StoredUnit> storedUnits(const QString &path) {
    ResultsDatabase db = ResultsDatabase::sqlite(path);
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec("SELECT id, serial, verdict, operator, data FROM units ORDER BY id"));
    QList<StoredUnit> units;
    while (q.next()) {
        StoredUnit u{q.value(1).toString(),
                     q.value(2).toString(),
                     q.value(3).toString(),
                     qUncompress(q.value(4).toByteArray()),
                     {}};
        QSqlQuery c(db.connection());
        c.prepare(
            "SELECT test, name, limit_text, measured, result FROM checks WHERE unit_id = ? ORDER BY seq");
        c.addBindValue(q.value(0));
        EXPECT_TRUE(c.exec());
        while (c.next())
            u.checks << QStringList{c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                                    c.value(3).toString(), c.value(4).toString()}
                            .join('|');
        units << u;
    }
    return units;
}

TEST(UnitHistoryRuns, RecordedUnitIsStoredWithItsChecksAndOpensByteForByte) {
    HistoryBench b;
    ASSERT_TRUE(b.connect());
    ASSERT_TRUE(b.runStandbyTest());
    b.show(names::TSReport);
    ASSERT_TRUE(waitUntil([&] { return !b.reportRows().isEmpty(); }));
    const QString verdict = b.label(names::ReportVerdict);
    const QStringList shownChecks = b.reportRows();
    const QByteArray tested = b.dataFile();

    b.click(names::bRecordUnit);
    ASSERT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
    QList<StoredUnit> stored = storedUnits(b.results());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].serial, "HIST-0001");
    EXPECT_EQ(stored[0].verdict, verdict);
    EXPECT_EQ(stored[0].operatorName, "Kim");
    EXPECT_EQ(stored[0].checks, shownChecks);
    EXPECT_TRUE(stored[0].data == tested);

    // Recording the same unit again asks first; yes makes a second record, never a replacement.
    b.prompts.answers.push_back(true);
    b.click(names::bRecordUnit);
    EXPECT_EQ(b.prompts.questions.size(), 1);
    EXPECT_EQ(storedUnits(b.results()).size(), 2);

    // New Unit: nothing of the old unit is left and the serial number box waits for the next one.
    b.click(names::bNewUnit);
    auto *serial = b.find<QLineEdit>(names::ReportSN);
    EXPECT_TRUE(serial->text().isEmpty());
    EXPECT_TRUE(serial->hasFocus());
    EXPECT_TRUE(b.state->psu.SN.isEmpty());
    EXPECT_FALSE(b.state->unit.run(TestKind::Stb).has_value());
    EXPECT_FALSE(b.dataFile() == tested);
    b.click(names::bRecordUnit);
    ASSERT_EQ(b.prompts.failures.size(), 1);
    EXPECT_TRUE(b.prompts.failures[0].contains("serial number")) << b.prompts.failures[0].toStdString();
    EXPECT_EQ(storedUnits(b.results()).size(), 2);

    b.show(names::TSHistory);
    HistoryModel &model = b.main->history().model();
    ASSERT_TRUE(waitUntil([&] { return !model.loading() && model.rowCount() == 2; }));
    b.find<QTableView>(names::HistoryTable)->selectRow(1);
    b.click(names::bHistoryOpen);
    ASSERT_TRUE(waitUntil([&] { return b.state->psu.SN == "HIST-0001"; }));
    EXPECT_TRUE(b.dataFile() == tested);
    EXPECT_EQ(b.find<QTabWidget>(names::PC)->currentWidget(), b.find(names::TSReport));
    // The opened unit is judged again from its points, as a loaded data file is.
    ASSERT_TRUE(waitUntil([&] { return b.label(names::ReportVerdict) == verdict; }));
    // The same checks, the run's point count now saying where its points came from.
    QStringList reopened = shownChecks;
    reopened.replaceInStrings(QRegularExpression("( of \\d+ points)\\|"), "\\1, from a file|");
    EXPECT_EQ(b.reportRows(), reopened);
    EXPECT_EQ(b.prompts.failures.size(), 1);
}

TEST(UnitHistoryRuns, ResultsFileThatCannotTakeTheRecordKeepsTheUnitInMemory) {
    HistoryBench b;
    ASSERT_TRUE(b.connect());
    ASSERT_TRUE(b.runStandbyTest());
    const QByteArray tested = b.dataFile();
    const QString damaged = b.folder.filePath("damaged.sqlite");
    const QString locked = b.folder.filePath("locked");
    ASSERT_TRUE(QDir(b.folder.path()).mkdir("locked"));
    const QString readOnly = b.folder.filePath("read-only.sqlite");
    const QString newer = b.folder.filePath("newer.sqlite");

    const struct {
        const char *why;
        QString path;
        const char *message;
        bool unprivileged; // permission bits do not stop root
        std::function<void()> fix;
    } cases[] = {
        {"damaged file", damaged, "damaged", false, [&] { QFile::remove(damaged); }},
        {"read-only folder", locked + "/results.sqlite", "cannot be opened or created", true,
         [&] { test::setMode(locked, 0755); }},
        {"read-only file", readOnly, "is read-only", true, [&] { test::setMode(readOnly, 0644); }},
        {"newer schema", newer, "newer version", false, [&] { QFile::remove(newer); }},
    };
    {
        QFile junk(damaged);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("not a database at all ").repeated(100));
    }
    ASSERT_TRUE(test::setMode(b.folder.path(), 0755)); // the unprivileged user may pass through
    ASSERT_TRUE(test::setMode(locked, 0555));
    {
        ResultsDatabase::sqlite(readOnly);
        ResultsDatabase later = ResultsDatabase::sqlite(newer);
        // One that records differently: an older program must not write into it.
        ASSERT_TRUE(QSqlQuery(later.connection())
                        .exec("UPDATE schema_version SET version = 99, compatible_from = 99"));
    }
    ASSERT_TRUE(test::setMode(readOnly, 0444));

    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        b.state->settings.database.Path = c.path;
        b.main->history().settingsApplied();
        b.prompts.failures.clear();
        if (c.unprivileged) {
            test::UnprivilegedFiles nobody;
            ASSERT_TRUE(nobody.active());
            b.click(names::bRecordUnit);
        } else {
            b.click(names::bRecordUnit);
        }
        ASSERT_EQ(b.prompts.failures.size(), 1);
        EXPECT_TRUE(b.prompts.failures[0].contains(c.message)) << b.prompts.failures[0].toStdString();
        EXPECT_TRUE(b.prompts.failures[0].contains(c.path)) << b.prompts.failures[0].toStdString();
        EXPECT_TRUE(b.dataFile() == tested);
        EXPECT_EQ(b.state->psu.SN, "HIST-0001");

        // Once the file is put right, the same unit records without a restart.
        c.fix();
        b.prompts.failures.clear();
        b.click(names::bRecordUnit);
        EXPECT_TRUE(b.prompts.failures.isEmpty()) << b.prompts.failures.join("; ").toStdString();
        const QList<StoredUnit> stored = storedUnits(c.path);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_TRUE(stored[0].data == tested);
    }
}

} // namespace
