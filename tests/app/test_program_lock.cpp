// One program per folder of settings.ini: a second start is told which program holds the folder,
// and a lock left by a program that died does not keep the folder locked.
#include "app/ProgramLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct Folder : ::testing::Test {
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
};

TEST_F(Folder, SecondProgramIsRefusedWhileTheFirstRuns) {
    ProgramLock first = lockProgramFolder(folder);
    ASSERT_TRUE(first.file);
    EXPECT_TRUE(first.refusal.isEmpty());
    const ProgramLock second = lockProgramFolder(folder);
    EXPECT_FALSE(second.file);
    EXPECT_TRUE(second.refusal.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
        << second.refusal;
    EXPECT_TRUE(second.refusal.contains(folder)) << second.refusal;
    first.file.reset();
    EXPECT_TRUE(lockProgramFolder(folder).file);
}

TEST_F(Folder, LockOfAProgramThatDiedIsTakenOver) {
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile lock(folder + QStringLiteral("korvane.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nkorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_TRUE(lockProgramFolder(folder).file);
}

} // namespace
