/*
 * Repeats the running gtest case in a child process under another user id and turns the child's
 * result into expectations on the parent's test. The parent prepares a temporary folder with a
 * copy of the program, and setpriv drops root before starting that copy. In the child the
 * effective user is no longer 0, so the same call answers false there and the test body runs.
 */
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace korvane::test {

bool rerunUnprivileged() {
#ifndef Q_OS_UNIX
    return false;
#else
    if (geteuid() != 0) return false;
    const passwd *nobody = getpwnam("nobody");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (!nobody || setpriv.isEmpty()) {
        ADD_FAILURE() << "running as root, and no user \"nobody\" or no setpriv to run this test as";
        return true;
    }
    // The child's own folder, holding a copy of this program: the build folder may be closed to it.
    QTemporaryDir home;
    const QString program = home.filePath(QStringLiteral("test"));
    if (!home.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        chown(QFile::encodeName(home.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
        ADD_FAILURE() << "cannot prepare a folder for user \"nobody\"";
        return true;
    }
    // The copy still belongs to root, as chown changed the folder alone, so the child reaches it
    // through the "other" bits.
    QFile::setPermissions(program,
                          QFile::permissions(program) | QFileDevice::ExeOther | QFileDevice::ReadOther);

    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends setpriv's own options, so the filter after it reaches the test program.
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                          QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                          QStringLiteral("--"), program,
                          QStringLiteral("--gtest_filter=%1.%2")
                              .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    const bool finished = child.waitForFinished(120000);
    const std::string output = child.readAll().toStdString();
    EXPECT_TRUE(finished) << "the test as user \"nobody\" did not finish\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    // Zero alone proves little: gtest also exits with 0 when its filter matches no test.
    EXPECT_EQ(child.exitCode(), 0) << output;
    // It must really have run there, not skipped itself.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    return true;
#endif
}

} // namespace korvane::test
