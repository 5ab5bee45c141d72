/*
 * Installs the build into a temporary prefix and checks the result from outside: where the files
 * lie, what the desktop tools say of them, and how the installed program answers. A separate test
 * packs a Debian package and hands it to lintian. The build supplies the KORVANE_ macros with the
 * paths, the application id and the version. The outside tools must be installed, since one that
 * cannot start makes its test fail, not skip.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Result {
    // -1 stands for a program that did not start, crashed or ran out of time.
    int exitCode;
    QByteArray output; // standard output and error together
};

Result run(const QString &program, const QStringList &arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // False comes back for a failed start as well as after two minutes; errorString tells which.
    // Leaving the function destroys the QProcess, which kills a program still running.
    if (!p.waitForFinished(120000)) return {-1, "did not finish: " + p.errorString().toUtf8()};
    // After a crash exitCode() means nothing, so the exit status is asked first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// One install into a temporary prefix, shared by the checks of its files.
class InstalledTree : public testing::Test {
protected:
    // Only records how the install went; SetUp then fails each test with the install's output, so
    // the cause shows beside every failure.
    static void SetUpTestSuite() {
        prefix = new QTemporaryDir;
        const Result r = run(KORVANE_CMAKE, {"--install", KORVANE_BUILD_DIR, "--prefix", prefix->path()});
        installOutput = new QByteArray(r.output);
        installed = r.exitCode == 0;
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the installed tree from the disk.
        delete prefix;
        delete installOutput;
    }
    void SetUp() override { ASSERT_TRUE(installed) << installOutput->constData(); }
    static QString path(const QString &relative) { return prefix->path() + "/" + relative; }

    // Static because GoogleTest builds a new fixture object for each test, while the installed
    // tree has to outlive them.
    static inline QTemporaryDir *prefix = nullptr;
    static inline QByteArray *installOutput = nullptr;
    static inline bool installed = false;
};

const QString Id = QStringLiteral(KORVANE_APP_ID);

TEST_F(InstalledTree, PutsEachFileWhereTheFreedesktopConventionsSay) {
    for (const char *program : {"bin/korvane", "bin/korvane-stand-sim", "bin/korvane-floor"})
        EXPECT_TRUE(QFileInfo(path(program)).isExecutable()) << program;
    // A braced list in a range for needs a single element type, so the plain paths are made
    // QString like the composed ones.
    for (const QString &file :
         {"share/applications/" + Id + ".desktop", "share/icons/hicolor/scalable/apps/" + Id + ".svg",
          "share/metainfo/" + Id + ".metainfo.xml",
          QStringLiteral("lib/systemd/system/korvane-floor.service"),
          QStringLiteral("share/doc/korvane/copyright"), QStringLiteral("share/doc/korvane/changelog.gz")})
        EXPECT_TRUE(QFileInfo::exists(path(file))) << file.toStdString();
}

TEST_F(InstalledTree, EveryProgramHasAManualPageThatManReadsWithoutWarnings) {
    for (const char *program : {"korvane", "korvane-stand-sim", "korvane-floor"}) {
        const QString page = path(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
        ASSERT_TRUE(QFileInfo::exists(page)) << program;
        // Does not use run(), which merges the two outputs: here the formatted page is expected
        // and only standard error has to stay empty.
        QProcess man;
        man.setProcessEnvironment([] {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            // A fixed width keeps warnings about line breaking from depending on the terminal that
            // runs the tests.
            e.insert("MANWIDTH", "80");
            return e;
        }());
        // -l takes the page as a file instead of searching the manual path, and -Z stops after
        // formatting, so no pager or output device is involved.
        man.start("man", {"--warnings", "-l", "-Tutf8", "-Z", page});
        ASSERT_TRUE(man.waitForFinished(60000));
        EXPECT_EQ(man.exitCode(), 0) << program;
        EXPECT_TRUE(man.readAllStandardError().isEmpty()) << program;
    }
}

// The package as Debian would ship it: lintian finds no error (warnings would be named too).
TEST(DebianPackage, HasNoLintianErrorsOrWarnings) {
#ifdef KORVANE_SANITIZED_BUILD
    GTEST_SKIP() << "packages are made from the plain build";
#endif
    QTemporaryDir out;
    // Both the package folder and the output prefix point to the temporary folder, which keeps the
    // packing out of the build tree.
    const Result pack =
        run(KORVANE_CPACK, {"-G", "DEB", "--config", KORVANE_BUILD_DIR "/CPackConfig.cmake", "-B", out.path(),
                            "-D", "CPACK_OUTPUT_FILE_PREFIX=" + out.path()});
    ASSERT_EQ(pack.exitCode, 0) << pack.output.constData();
    // The pattern leaves the rest of the file name open. entryList returns bare names, so the
    // folder is put in front again below.
    const QStringList debs = QDir(out.path()).entryList({"korvane_*.deb"});
    ASSERT_EQ(debs.size(), 1) << pack.output.constData();
    // By default lintian's exit code reflects errors only; --fail-on makes warnings count as well.
    const Result lintian = run("lintian", {"--fail-on", "error,warning", out.path() + "/" + debs.first()});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output.constData();
}

TEST_F(InstalledTree, TheDesktopEntryAndMetadataPassTheirValidators) {
    const Result desktop = run("desktop-file-validate", {path("share/applications/" + Id + ".desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.constData();
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.constData(); // not even a hint
    // --no-net keeps the validator from checking web addresses, so the result does not depend on a
    // connection.
    const Result metainfo =
        run("appstreamcli", {"validate", "--no-net", path("share/metainfo/" + Id + ".metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.constData();
}

TEST_F(InstalledTree, TheEntryNamesTheInstalledProgramIconAndVersion) {
    QSettings entry(path("share/applications/" + Id + ".desktop"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    // Exec is joined to bin/ as it stands, so it has to be the bare program name; a path or an
    // argument in it would fail here.
    EXPECT_TRUE(QFileInfo(path("bin/" + entry.value("Exec").toString())).isExecutable());
    EXPECT_EQ(entry.value("Icon").toString(), Id);

    QFile metainfo(path("share/metainfo/" + Id + ".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    // The closing quote belongs to the searched text, so a longer version that merely starts with
    // this one does not match.
    EXPECT_TRUE(metainfo.readAll().contains("<release version=\"" KORVANE_VERSION_TEXT "\""));

    // Scalable: an SVG document with a view box, so every size is drawn from it.
    QFile icon(path("share/icons/hicolor/scalable/apps/" + Id + ".svg"));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&icon);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
    EXPECT_FALSE(svg.attributes().value("viewBox").isEmpty());
    // The reader reports malformed XML only when it gets there, so the whole document is read
    // before asking for errors.
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

TEST_F(InstalledTree, TheInstalledProgramAnswersItsVersion) {
    const Result r = run(path("bin/korvane"), {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // Standard error is merged in, so a stray warning at startup would also break this exact
    // match.
    EXPECT_EQ(r.output, "korvane (Korvane ATE Control) " KORVANE_VERSION_TEXT "\n");
}

} // namespace
