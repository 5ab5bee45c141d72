#include "app/CommandLine.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct Answer {
    int exitCode;
    QByteArray out, err;
};

// The real program with no display to open a window on: any attempt to open one fails it.
Answer runProgram(const QStringList &arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(KORVANE_PROGRAM, arguments);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(CommandLine, VersionAndHelpAnswerWithoutAWindow) {
    for (const char *option : {"--version", "-v"}) {
        const Answer a = runProgram({option});
        EXPECT_EQ(a.exitCode, 0) << option << a.err.constData();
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
    for (const char *argument : {"--bogus", "some.dat"}) {
        const Answer a = runProgram({argument});
        EXPECT_EQ(a.exitCode, 2) << argument;
        EXPECT_TRUE(a.err.contains(argument)) << a.err.constData();
        EXPECT_TRUE(a.out.isEmpty());
    }
}

TEST(CommandLine, QtsOwnOptionsAndTheirValuesAreLeftToQt) {
    const CommandLine line =
        parseCommandLine({"korvane", "-platform", "offscreen", "-style", "fusion", "-reverse", "--version"});
    EXPECT_EQ(line.action, CommandLine::Version);
    EXPECT_EQ(parseCommandLine({"korvane", "-platform", "offscreen"}).action, CommandLine::Window);
    EXPECT_EQ(parseCommandLine({"korvane", "-platform", "offscreen", "extra"}).action, CommandLine::Error);
}

} // namespace
