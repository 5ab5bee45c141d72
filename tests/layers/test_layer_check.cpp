// The layer check run on small trees made for it: each doctored tree holds one way of going
// around the layers, and the check must fail on it and name what it found.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Three layers: core below domain below app; a, b and c share the domain layer.
const char *const Layers = "# lowest first\n"
                           "core    lib_core    core\n"
                           "domain  lib_domain  a b c\n"
                           "app     lib_app     app app/*\n"
                           "drivers -           tests/support tools/soak\n";

using Files = std::vector<std::pair<const char *, const char *>>;

// The tree every row starts from; it holds.
const Files Sound = {
    {"src/core/Core.h", "#pragma once\n"},
    {"src/a/A.h", "#include \"core/Core.h\"\n"},
    {"src/b/B.h", "#include \"a/A.h\"\n#include <QString>\n"},
    {"src/c/C.h", "#include \"b/B.h\"\n"},
    {"src/app/App.cpp", "#include \"c/C.h\"\n#include \"app/window/Window.h\"\n"},
    {"src/app/window/Window.h", "#include \"core/Core.h\"\n"},
    {"src/app/App.h", "#pragma once\n"},
    {"tests/support/Bench.h", "#include \"app/App.h\"\n"},
    {"tools/soak/Driver.cpp", "#include \"support/Bench.h\"\n"},
};

// One row of the table: a small change to the sound tree and the text the check must print for it.
// The "sound" row changes nothing, which shows that a failure in another row comes from that row's
// own change.
struct Tree {
    const char *name;
    Files files;        // written over the sound tree; an empty text removes the file
    // Three cases: null writes the default list, a text writes that text, and an empty text writes
    // no list at all, as the last row needs.
    const char *layers; // src/layers.txt, or the three layers above when null
    const char *found;  // what the check says (empty: it passes)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Tree's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Tree &tree, std::ostream *os) {
    *os << tree.name;
}

// The sound tree often holds the other half of a row's fault. Since src/b/B.h already includes
// a/A.h, a new src/a/Back.cpp that includes b/B.h closes the circle a, b, a; with c/C.h the circle
// is a, c, b, a. So a change to Sound can alter the text these rows expect.
const Tree Trees[] = {
    {"sound", {}, nullptr, ""},
    {"a quoted include up a layer",
     {{"src/core/Up.cpp", "#include \"a/A.h\"\n"}},
     nullptr,
     "core includes a, a layer above it: src/core/Up.cpp"},
    {"an angle-bracket include up a layer",
     {{"src/core/Up.cpp", "#include <app/App.h>\n"}},
     nullptr,
     "core includes app, a layer above it: src/core/Up.cpp"},
    {"an indented include up a layer",
     {{"src/a/Up.cpp", "  #  include \"app/App.h\"\n"}},
     nullptr,
     "a includes app, a layer above it: src/a/Up.cpp"},
    {"a relative include up a layer",
     {{"src/a/Up.cpp", "#include \"../app/App.h\"\n"}},
     nullptr,
     "a includes app, a layer above it: src/a/Up.cpp"},
    {"the program including a test fixture",
     {{"src/app/Test.cpp", "#include \"support/Bench.h\"\n"}},
     nullptr,
     "app includes tests/support, a layer above it: src/app/Test.cpp"},
    {"two folders of a layer including each other",
     {{"src/a/Back.cpp", "#include \"b/B.h\"\n"}},
     nullptr,
     "folders include each other in a circle:\n  a includes b: src/a/Back.cpp\n  b includes a: src/b/B.h"},
    {"a circle of three folders within a layer",
     {{"src/a/Back.cpp", "#include \"c/C.h\"\n"}},
     nullptr,
     "folders include each other in a circle:\n  a includes c: src/a/Back.cpp\n  b includes a: src/b/B.h\n"
     "  c includes b: src/c/C.h"},
    {"a folder the list does not name",
     {{"src/fresh/Fresh.h", "#include \"core/Core.h\"\n"}},
     nullptr,
     "fresh is in no layer: give it one in src/layers.txt"},
    {"a subfolder of a folder named alone",
     {{"src/a/deeper/Deep.h", "#pragma once\n"}},
     nullptr,
     "a/deeper is in no layer"},
    {"code straight in src", {{"src/Loose.cpp", "#pragma once\n"}}, nullptr, ". is in no layer"},
    {"a new tool",
     {{"tools/probe/Probe.cpp", "#include \"core/Core.h\"\n"}},
     nullptr,
     "tools/probe is in no layer"},
    {"a listed folder that is gone",
     {{"src/c/C.h", ""}},
     nullptr,
     "src/layers.txt names c, which holds no code"},
    {"no layer list", {}, "", "no src/layers.txt"},
};

class LayerCheck : public ::testing::TestWithParam<Tree> {};

TEST_P(LayerCheck, FailsOnEachWayAroundTheLayers) {
    const Tree &tree = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ASSERT in here leaves only the lambda, not the test. The file is closed when the lambda
    // returns, so its text is on disk before the check starts.
    auto write = [&](const QString &path, const QByteArray &text) {
        const QString file = dir.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path;
        out.write(text);
    };
    for (const auto &[path, text] : Sound)
        write(path, text);
    // Comes after the sound tree, so that a row can overwrite or remove one of its files. Removing
    // a file that is not there fails the row.
    for (const auto &[path, text] : tree.files) {
        if (*text)
            write(path, text);
        else
            ASSERT_TRUE(QFile::remove(dir.filePath(path)));
    }
    if (!tree.layers)
        write("src/layers.txt", Layers);
    else if (*tree.layers)
        write("src/layers.txt", tree.layers);

    QProcess check;
    // Both output streams are read as one, so the test does not depend on which of them carries
    // the message.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(KORVANE_CHECK_LAYERS), {dir.path()});
    ASSERT_TRUE(check.waitForFinished(120000));
    const QString said = QString::fromUtf8(check.readAll());
    if (!*tree.found) {
        EXPECT_EQ(check.exitCode(), 0) << said;
        // The 8 are a to core, b to a, c to b, app to c, app to app/window, app/window to core,
        // tests/support to app, and tools/soak to tests/support. The include of QString in B.h is
        // not counted. A new include between folders in Sound changes this number.
        EXPECT_TRUE(said.startsWith("Layers hold: 8 folder-to-folder includes, none back up, no circle."))
            << said;
    } else {
        // A failing exit code alone could have another cause, so the row's own message is required
        // as well.
        EXPECT_NE(check.exitCode(), 0) << said;
        EXPECT_TRUE(said.contains(QLatin1String(tree.found))) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(DoctoredTrees, LayerCheck, ::testing::ValuesIn(Trees), korvane::test::RowName());

} // namespace
