/*
 * Checks the command line at two levels: parseCommandLine called directly, and the built program
 * started as a child process whose exit code, output and error text are captured. The parser tests
 * compare the parsed action, fields and message, so they need neither files nor a process. The
 * program tests write their plans, logs and settings into a temporary folder of their own, run the
 * program on them and compare the messages, verdict lines and files that result. One of them also
 * replays its log inside the test process and requires the same CSV from both ways.
 */
#include "app/cli/CommandLine.h"
#include "operations/receive/LogReplay.h"
#include "operations/report/ReportActions.h"
#include "operations/settings/SettingsFile.h"
#include "report/ReportCsv.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

// What one run of the program left behind. exitCode is -1 when the program crashed or was killed,
// because QProcess's own exit code means nothing then.
struct Answer {
    int exitCode;
    QByteArray out, err;
};

// The real program with no display to open a window on: any attempt to open one fails it.
Answer runProgram(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Naming xcb overrides an inherited value such as offscreen, which is common where tests run
    // headless and would let a window open unnoticed. With xcb and no DISPLAY, Qt aborts at
    // start-up and the answer's exit code becomes -1.
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(KORVANE_PROGRAM, arguments);
    // Standard input is a pipe: what the program reads from /dev/stdin arrives in pieces.
    p.write(input);
    // A program that reads standard input to its end would otherwise wait for more until the
    // timeout. The channel closes after the queued bytes are written; with empty input the program
    // meets the end at once.
    p.closeWriteChannel();
    // The wait also moves the queued input and collects the output, as no event loop runs here.
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A temporary folder of the files a command is given.
struct Folder : QTemporaryDir {
    // Writes the bytes unchanged, so the logs keep their \r\n, and returns the full path. The
    // QFile closes on return, which puts the content on disk before a program is started on it.
    QString file(const char *name, const QByteArray &bytes) const {
        QFile f(filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST(CommandLine, VersionAndHelpAnswerWithoutAWindow) {
    for (const char *option : {"--version", "-v"}) {
        const Answer a = runProgram({option});
        EXPECT_EQ(a.exitCode, 0) << option << a.err.constData();
        // The whole output has to match, newline included. The version text is joined to its
        // neighbours by literal concatenation, so the macro must expand to a string literal.
        EXPECT_EQ(a.out, "korvane (Korvane ATE Control) " KORVANE_VERSION_TEXT "\n") << option;
    }
    for (const char *option : {"--help", "-h"}) {
        const Answer a = runProgram({option});
        EXPECT_EQ(a.exitCode, 0) << option << a.err.constData();
        EXPECT_TRUE(a.out.startsWith("Usage: korvane [options]\n")) << option;
        EXPECT_TRUE(a.out.contains("~/.config/korvane/")) << option;
    }
}

TEST(CommandLine, UnknownArgumentsAreRefusedWithoutAWindow) {
    // An unknown option and a bare file name are refused alike: a data file is not opened just by
    // naming it.
    for (const char *argument : {"--bogus", "some.dat"}) {
        const Answer a = runProgram({argument});
        EXPECT_EQ(a.exitCode, 2) << argument;
        EXPECT_TRUE(a.err.contains(argument)) << a.err.constData();
        EXPECT_TRUE(a.out.isEmpty());
    }
}

TEST(CommandLine, QtsOwnOptionsAndTheirValuesAreLeftToQt) {
    // -platform and -style each take a value, -reverse takes none. If the values were not skipped,
    // "offscreen" would be refused as unknown; if one were skipped after -reverse, --version would
    // be swallowed.
    const CommandLine line =
        parseCommandLine({"korvane", "-platform", "offscreen", "-style", "fusion", "-reverse", "--version"});
    EXPECT_EQ(line.action, CommandLine::Version);
    EXPECT_EQ(parseCommandLine({"korvane", "-platform", "offscreen"}).action, CommandLine::Window);
    // Just one value belongs to -platform, so "extra" is a stray argument.
    EXPECT_EQ(parseCommandLine({"korvane", "-platform", "offscreen", "extra"}).action, CommandLine::Error);
}

TEST(CommandLine, ReplayTakesALogAndADataFile) {
    // Fields read before a fault stay set: "--replay a.txt --settings" is an Error, yet replay
    // holds "a.txt". When --replay is missing, the message names one option that needs it,
    // --report where --csv is given too. --version wins over a replay.
    const struct {
        QStringList arguments;
        CommandLine::Action action;
        QString replay, saveData, error;
    } rows[] = {
        {{"--replay", "a.txt"}, CommandLine::Replay, "a.txt", "", ""},
        {{"--save-data", "o.dat", "--replay", "a.txt"}, CommandLine::Replay, "a.txt", "o.dat", ""},
        {{"--replay", "a.txt", "--version"}, CommandLine::Version, "a.txt", "", ""},
        {{"--save-data", "o.dat"}, CommandLine::Error, "", "o.dat", "--save-data needs --replay"},
        {{"--report", "o.pdf", "--csv", "o.csv"}, CommandLine::Error, "", "", "--report needs --replay"},
        {{"--replay", "a.txt", "--settings"},
         CommandLine::Error,
         "a.txt",
         "",
         "--settings needs a file name"},
        {{"--replay"}, CommandLine::Error, "", "", "--replay needs a file name"},
        {{"--replay", "a.txt", "--unit"}, CommandLine::Error, "a.txt", "", "--unit needs a serial number"},
        {{"--unit", "SN-1"}, CommandLine::Error, "", "", "--unit needs --replay"},
        {{"--replay", "a.txt", "b.txt"}, CommandLine::Error, "a.txt", "", "unknown argument \"b.txt\""},
    };
    for (const auto &row : rows) {
        // The program's name goes first, as in argv; the rows leave it out.
        const CommandLine line = parseCommandLine(QStringList{"korvane"} + row.arguments);
        const std::string name = row.arguments.join(' ').toStdString();
        EXPECT_EQ(line.action, row.action) << name;
        EXPECT_EQ(line.replay, row.replay) << name;
        EXPECT_EQ(line.saveData, row.saveData) << name;
        EXPECT_EQ(line.error, row.error) << name;
    }
}

TEST(CommandLine, InitDatabaseGoesAlone) {
    EXPECT_EQ(parseCommandLine({"korvane", "--init-database"}).action, CommandLine::InitDatabase);
    // --help is the exception to going alone: it is answered instead of being refused as a
    // mixture.
    EXPECT_EQ(parseCommandLine({"korvane", "--init-database", "--help"}).action, CommandLine::Help);
    const CommandLine mixed = parseCommandLine({"korvane", "--init-database", "--replay", "a.txt"});
    EXPECT_EQ(mixed.action, CommandLine::Error);
    EXPECT_EQ(mixed.error, "--init-database goes alone");
    const CommandLine publish = parseCommandLine({"korvane", "--publish-plan", "a.ini"});
    EXPECT_EQ(publish.action, CommandLine::PublishPlan);
    EXPECT_EQ(publish.publish, "a.ini");
    EXPECT_EQ(parseCommandLine({"korvane", "--publish-plan", "a.ini", "--check-plan", "a.ini"}).error,
              "--publish-plan goes alone");
}

// An engineer checks a plan before it reaches the stands: the real program, no window, every
// reason with its line; a code another plan of the folder holds refuses it too.
TEST(CommandLine, CheckPlanSaysWhetherTheStandWouldTakeThePlan) {
    Folder dir;
    const QString good =
        dir.file("good.ini", "[Plan]\nName=PX-500\nRevision=B\nCodes=PX500\n[ATS]\nsteps=100\n");
    const QString bad =
        dir.file("bad.ini", "[Plan]\nName=PX-650\nRevision=A\n[Verdicts]\nHoldUpMin=-1\n[Graph]\n");
    const QString shared = dir.file("shared.ini", "[Plan]\nName=PX-550\nRevision=A\nCodes=PX500\n");
    QFile::rename(shared, dir.filePath("shared.txt")); // not a plan of the folder until renamed back
    // bad.ini lies in the same folder and must not spoil this answer: a neighbour's own faults do
    // not refuse a good plan.
    const Answer accepted = runProgram({"--check-plan", good});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err.constData();
    EXPECT_TRUE(accepted.out.startsWith("PX-500 revision B, fingerprint ")) << accepted.out.constData();
    EXPECT_TRUE(accepted.err.isEmpty());

    const Answer refused = runProgram({"--check-plan", bad});
    EXPECT_EQ(refused.exitCode, 1);
    // Both reasons come from one run, in the order of the lines; the check does not stop at the
    // first.
    EXPECT_EQ(refused.err, (bad + ":5: [Verdicts] HoldUpMin: -1 is outside 0..65535\n" + bad +
                            ":6: a plan holds no section [Graph]\n")
                               .toUtf8());
    EXPECT_TRUE(refused.out.isEmpty());
    // Publishing checks first: a refused plan never reaches the database.
    const Answer unpublished = runProgram({"--publish-plan", bad});
    EXPECT_EQ(unpublished.exitCode, 1);
    EXPECT_EQ(unpublished.err, refused.err);

    // good.ini itself has not changed since it was accepted. Only the neighbour's return under an
    // .ini name makes its code PX500 ambiguous.
    QFile::rename(dir.filePath("shared.txt"), shared);
    const Answer sharing = runProgram({"--check-plan", good});
    EXPECT_EQ(sharing.exitCode, 1);
    EXPECT_EQ(sharing.err, (good + ": code PX500 also selects shared.ini\n").toUtf8());

    const Answer missing = runProgram({"--check-plan", dir.filePath("none.ini")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, (dir.filePath("none.ini") + ": no such file\n").toUtf8());
    EXPECT_EQ(parseCommandLine({"korvane", "--check-plan", good, "--replay", "a.txt"}).error,
              "--check-plan goes alone");
}

// Scripts go by the exit code and read the message, which names the file and the line.
TEST(CommandLine, ReplayAnswersWithExitCodesAScriptCanUse) {
    Folder dir;
    // The second frame has "x" where the first has a number. Such a frame is reported and passed
    // over, and the replay still counts as done.
    const QByteArray goodLog = "2010-12-14 13:05:22: Received: !FAN;1200;1300;#!FAN;x;1;#\r\n";
    const QString good = dir.file("good.txt", goodLog);
    const QString bad = dir.file("bad.txt", "2010-12-14 13:05:22: Received: !FAN;1200;1300;#\r\n"
                                            "2010-12-14 13:05:22 Executed: !FAN;1200;1300;#\r\n");
    const QString notLog = dir.file("settings.ini", "[General]\r\nWriteLog=1\r\n");
    const QString out = dir.filePath("out.dat");
    // Well-formed lines are not enough: a replay feeds on received text, and this log has none.
    const QString executedOnly =
        dir.file("executed.txt", "2010-12-14 13:05:22: Executed: !FAN;1200;1300;#\r\n");
    // Each message is searched for within the error text, so the folder in front of a file name
    // does not matter. "./good.txt" spells the log's own path differently, so a plain comparison
    // of the two arguments would miss that they are one file.
    const struct {
        QStringList arguments;
        int exitCode;
        QByteArray message; // on standard error
        QByteArray input = {};
    } rows[] = {
        {{"--replay", good, "--save-data", out}, ReplayDone, "good.txt: frame not executed: "},
        {{"--replay", "/dev/stdin", "--save-data", out}, ReplayDone, "stdin: frame not executed: ", goodLog},
        {{"--replay", "/dev/stdin", "--save-data", out}, ReplayUnreadable, "stdin: the log is empty\n"},
        {{"--replay", executedOnly, "--save-data", out},
         ReplayUnreadable,
         "executed.txt: the log holds no received text\n"},
        {{"--replay", good, "--save-data", dir.filePath("./good.txt")},
         ReplayUsage,
         "good.txt: --save-data would write over the log being replayed\n"},
        {{"--replay", bad}, ReplayUnreadable, "bad.txt: line 2: no \": \" after the time stamp\n"},
        {{"--replay", notLog, "--save-data", out},
         ReplayUnreadable,
         "settings.ini: not a traffic log (line 1: no time stamp at the start)\n"},
        {{"--replay", dir.filePath("none.txt")}, ReplayUnreadable, "none.txt: cannot be opened: "},
        {{"--replay", good, "--save-data", dir.filePath("no/such/folder.dat")},
         ReplayNotSaved,
         "folder.dat: the data file cannot be written\n"},
        {{"--save-data", out}, ReplayUsage, "--save-data needs --replay"},
    };
    for (const auto &row : rows) {
        // Without this, the file from an earlier successful row would still be there when a
        // failing row is checked.
        QFile::remove(out);
        const Answer a = runProgram(row.arguments, row.input);
        const std::string name = row.arguments.join(' ').toStdString();
        EXPECT_EQ(a.exitCode, row.exitCode) << name << "\n" << a.err.constData();
        EXPECT_TRUE(a.err.contains(row.message)) << name << "\n" << a.err.constData();
        // Only a whole replay writes the data file.
        EXPECT_EQ(QFile(out).size(), row.exitCode == ReplayDone && row.arguments.contains(out) ? 1323754 : 0)
            << name;
        // The log must survive each row, above all the one that names it as the output.
        QFile log(good);
        EXPECT_TRUE(log.open(QIODevice::ReadOnly) && log.readAll() == goodLog) << name;
    }
}

// A +5Vstb run whose start frame the log holds, its unit collapsing at the top steps, and two
// PWR_OK reports; judged with a settings file's rated power.
TEST(CommandLine, AReplayedLogIsJudgedAsTheReportPageJudgesIt) {
    Folder dir;
    // Steps 0 to 7 report 5.010 V at 0.5 A and steps 8 and 9 report zeros, which gives the "2 of
    // 10 steps outside" and the 0.000 V minimum expected below.
    QByteArray points;
    for (int k = 0; k < 10; ++k)
        points += QByteArray("!S;") + QByteArray::number(k) + (k < 8 ? ";5.010;0.5;#" : ";0;0;#");
    // The 0010 in the sent frame is the step count: 10 points arrive for 10 expected, so the run
    // is complete. Counted against the settings' 200 steps it would not be.
    const QString log =
        dir.file("log.txt", "2026-12-15 10:00:00: Sent: !STS;0025;0010;#\r\n"
                            "2026-12-15 10:00:01: Received: " +
                                points + "!STE;#\r\n2026-12-15 10:00:02: Received: !TN;60;#!TN;200;#\r\n");
    const QString ini = dir.file("floor.ini", "[PSU]\r\nPower=500\r\n[ATS]\r\nsteps=200\r\n");
    const QString csv = dir.filePath("unit.csv"), pdf = dir.filePath("unit.pdf");

    const Answer a = runProgram({"--replay", log, "--report", pdf, "--csv", csv, "--settings", ini});
    // A FAIL verdict still exits with ReplayDone: the code tells how the replay went, and the
    // verdict has to be read from the output.
    ASSERT_EQ(a.exitCode, ReplayDone) << a.err.constData();
    // endsWith also proves that no further failing check follows these two. The three escaped
    // bytes are the UTF-8 ellipsis between the lowest and the highest delay.
    EXPECT_TRUE(
        a.out.endsWith("Verdict: FAIL\n"
                       "FAIL +5Vstb +5Vstb regulation: 2 of 10 steps outside; min 0.000 V at 0.000 A, "
                       "max 5.010 V at 0.500 A\n"
                       "FAIL PSU PWR_OK delay: 2 reports, 60 \xe2\x80\xa6 200 ms\n"))
        << a.out.constData();
    EXPECT_TRUE(QFile(pdf).size() > 0);

    // The same log replayed in the program with the same settings: the Report page's rows.
    test::ProgramFixture program;
    // The copy has to be in place before LoadSettings reads the folder. QFile::copy does not
    // overwrite, so this also fails if the fixture already had a settings file.
    ASSERT_TRUE(QFile::copy(ini, program.state->basePath + "settings.ini"));
    LoadSettings(*program.state);
    LoadAutoTestSettings(program.program);
    LogReplay replay(program.program);
    ASSERT_TRUE(replay.start(log, ReplayPace::Fastest));
    QEventLoop loop;
    // The connection is made after start(), so the replay must finish from the event loop. A
    // finished signal sent inside start() would be missed and exec() would not return.
    QObject::connect(&replay, &LogReplay::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the program's file and the report built here cannot drift apart
    // in rows, order or format.
    EXPECT_EQ(written.readAll(), checksCsv(currentUnitReport(*program.state)));
    // The start frame sent, not the settings' 200 steps, sized the run.
    EXPECT_EQ(program.state->unit.run(TestKind::Stb)->expected, 10);
}

// A shift's log: every unit judged on its own runs, one line and one set of files each, named by
// serial number and the time it was tested; or one unit picked out.
TEST(CommandLine, AShiftsLogIsJudgedUnitByUnit) {
    QTemporaryDir dir;
    QFile f(dir.filePath("shift.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray points;
    for (int k = 0; k < 10; ++k)
        points += "!S;" + QByteArray::number(k) + ";5.010;0.5;#";
    // Both units report the same +5Vstb sweep and differ in the PWR_OK delay, 620 ms against 200
    // ms, so only SN-A has a failing check. The last line begins a unit without serial number or
    // data, which must not count as a third.
    f.write("2026-12-15 06:00:00: Received: !REP;Stand 4;#\r\n"
            "2026-12-15 06:00:01: Unit begins: Test Unit; SN-A\r\n"
            "2026-12-15 06:00:02: Received: !TN;620;#\r\n"
            "2026-12-15 06:00:03: Sent: !STS;0025;0010;#\r\n"
            "2026-12-15 06:00:04: Received: " +
            points +
            "!STE;#\r\n"
            "2026-12-15 06:00:05: Received: !TF;20;#\r\n"
            "2026-12-15 06:00:06: Unit recorded: FAIL; SN-A\r\n"
            "2026-12-15 06:10:00: Unit begins: Test Unit; SN-B\r\n"
            "2026-12-15 06:10:01: Received: !TN;200;#\r\n"
            "2026-12-15 06:10:02: Sent: !STS;0025;0010;#\r\n"
            "2026-12-15 06:10:03: Received: " +
            points +
            "!STE;#\r\n"
            "2026-12-15 06:10:04: Received: !TF;20;#\r\n"
            "2026-12-15 06:11:00: Unit begins: New Unit; \r\n");
    f.close();
    // The trailing slash marks the target as a folder, which takes a set of files per unit. It
    // does not exist yet; the program has to create it.
    const QString out = dir.filePath("out") + "/";

    const Answer all = runProgram({"--replay", f.fileName(), "--report", out, "--csv", out});
    ASSERT_EQ(all.exitCode, ReplayDone) << all.err.constData();
    // SN-A skipped the same tests as SN-B, yet it is FAIL: a failed check outweighs missing runs.
    // The time shown is that of the start frame, 06:00:03, not of the line where the unit begins.
    EXPECT_TRUE(
        all.out.contains("Unit SN-A, tested 2026-12-15 06:00:03: FAIL (PSU PWR_OK delay); recorded then as "
                         "FAIL\nFAIL PSU PWR_OK delay: 620 ms\n"))
        << all.out.constData();
    // B is INCOMPLETE: the tests it did not run say why, as failing checks would.
    EXPECT_TRUE(
        all.out.contains("Unit SN-B, tested 2026-12-15 06:10:02: INCOMPLETE (KHX Run; PFC Run; Noise Run)\n"
                         "NOT RUN KHX Run: not run\n"))
        << all.out.constData();
    // The full list is compared, so a file for the empty last unit would show. entryList sorts by
    // name, which fixes the order, and the colons of the time become hyphens in the names.
    EXPECT_EQ(QDir(out).entryList({"*.pdf"}, QDir::Files),
              QStringList({"SN-A 2026-12-15 06-00-03.pdf", "SN-B 2026-12-15 06-10-02.pdf"}));
    EXPECT_TRUE(QFile::exists(out + "SN-B 2026-12-15 06-10-02.csv"));

    const QString one = dir.filePath("b.pdf");
    // With one unit picked out, --report may name a single file instead of a folder.
    const Answer picked = runProgram({"--replay", f.fileName(), "--report", one, "--unit", "SN-B"});
    ASSERT_EQ(picked.exitCode, ReplayDone) << picked.err.constData();
    EXPECT_FALSE(picked.out.contains("SN-A"));
    EXPECT_TRUE(QFile(one).size() > 0);

    // One file cannot hold two units; nothing is written rather than the wrong one.
    const QString two = dir.filePath("two.pdf");
    const Answer ambiguous = runProgram({"--replay", f.fileName(), "--report", two});
    EXPECT_EQ(ambiguous.exitCode, ReplayUsage);
    EXPECT_TRUE(ambiguous.err.contains("the log holds 2 units")) << ambiguous.err.constData();
    EXPECT_FALSE(QFile::exists(two));
    // A serial number the log does not hold counts as a fault of the input, not of usage, so it
    // has a different exit code from the ambiguous case.
    EXPECT_EQ(runProgram({"--replay", f.fileName(), "--report", two, "--unit", "SN-Z"}).exitCode,
              ReplayUnreadable);
}

} // namespace
