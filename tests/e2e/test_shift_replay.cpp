// Three units tested one after another with "Test Unit" against the simulator, the traffic log
// the program wrote meanwhile re-judged by the command line: three units, each with its own
// verdict, report and files, holding only its own runs and switching.
#include "app/ProgramRoot.h"
#include "core/ControlNames.h"
#include "support/WindowBench.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::waitUntil;

namespace {

const QByteArray UnitSettings = "[PSU]\nVendor=Acme\nModel=PX-500\nPower=500\n"
                                "[ATS]\nl_max_power=200\nh_max_power=300\nt_max_power=500\nrails_12V=2\n"
                                "psu_type=1\nsteps=200\npower_5vstb=25\n"
                                "[General]\nWriteLog=1\n";

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Tested {
    const char *serial;
    const char *totalPower; // the box: the middle unit is loaded far beyond its 500 W and fails
    const char *verdict;
};
constexpr Tested Units[] = {
    {"SHIFT-1", "500", "PASS"}, {"SHIFT-2", "1400", "FAIL"}, {"SHIFT-3", "500", "PASS"}};

TEST(ShiftReplay, EachUnitOfAShiftsLogGetsItsOwnVerdictAndFiles) {
    QTemporaryDir keep;
    const QString log = keep.filePath("shift.txt"), ini = keep.filePath("settings.ini");
    {
        korvane::test::WindowBench b({"--seed", "3"}, UnitSettings);
        ASSERT_TRUE(b.connect());
        auto *serial = b.main->window().findChild<QLineEdit *>(names::ReportSN);
        for (const Tested &unit : Units) {
            const bool over = QByteArray(unit.totalPower) != "500";
            b.main->window().findChild<QLineEdit *>("ATEdit2")->setText(over ? "1200" : "300");
            b.main->window().findChild<QLineEdit *>("ATEdit3")->setText(unit.totalPower);
            serial->setFocus();
            QTest::keyClicks(serial, unit.serial);
            QTest::keyClick(serial, Qt::Key_Return);
            ASSERT_TRUE(b.state->sequence.active()) << unit.serial;
            ASSERT_TRUE(waitUntil([&] { return !b.state->sequence.active(); }, 280000)) << unit.serial;
            EXPECT_EQ(b.label(names::statusPanel(1)),
                      QStringLiteral("Unit %1 recorded (%2).").arg(unit.serial, unit.verdict));
        }
        const QString written = b.state->log.fileName();
        b.main.reset(); // closes the log
        ASSERT_TRUE(QFile::copy(written, log));
        ASSERT_TRUE(QFile::copy(b.folder.filePath("settings.ini"), ini));
    }
    ASSERT_EQ(contents(log).count("Unit begins: Test Unit; SHIFT-"), 3);
    ASSERT_EQ(contents(log).count("Unit recorded: "), 3);

    const QString out = keep.filePath("reports") + "/";
    QProcess p;
    p.start(KORVANE_PROGRAM, {"--replay", log, "--report", out, "--csv", out, "--settings", ini});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    // One line per unit, its verdict the one recorded then: the same limits judge the same runs.
    // The failing unit in the middle passes its failure on to neither neighbour.
    const QRegularExpression line(
        QStringLiteral("^Unit (SHIFT-\\d), tested [-0-9: ]+: (\\w+).*; recorded then as (\\w+)$"),
        QRegularExpression::MultilineOption);
    QStringList judged;
    for (auto m = line.globalMatch(printed); m.hasNext();) {
        const auto match = m.next();
        judged << match.captured(1) + ' ' + match.captured(2);
        EXPECT_EQ(match.captured(2), match.captured(3)) << printed.toStdString();
    }
    EXPECT_EQ(judged, QStringList({"SHIFT-1 PASS", "SHIFT-2 FAIL", "SHIFT-3 PASS"})) << printed.toStdString();

    const QDir reports(out);
    ASSERT_EQ(reports.entryList({"*.pdf"}, QDir::Files).size(), 3);
    for (const Tested &unit : Units) {
        const QStringList checks =
            reports.entryList({QStringLiteral("%1 *[0-9].csv").arg(unit.serial)}, QDir::Files);
        ASSERT_EQ(checks.size(), 1) << unit.serial;
        const QByteArray rows = contents(reports.filePath(checks[0]));
        // Its own runs only: one run of each test, not the shift's three.
        EXPECT_FALSE(rows.contains(" runs, ")) << unit.serial << ": " << rows.constData();
        // Its own switching only: one PWR_OK report each way, not the shift's.
        for (const QByteArray &row : rows.split('\n'))
            if (row.contains("PWR_OK")) {
                EXPECT_FALSE(row.contains("reports")) << unit.serial << ": " << row.constData();
                EXPECT_TRUE(row.contains("PASS")) << unit.serial << ": " << row.constData();
            }
    }
}

} // namespace
