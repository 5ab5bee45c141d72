/*
 * Writes a program folder around the simulator's link, builds the real program on it and drives
 * its window by control name. click(), label() and connect() look controls up through find(),
 * which needs the window built in the constructor.
 */
#include "support/WindowBench.h"

#include "core/ControlNames.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

namespace korvane::test {

WindowBench::WindowBench(QStringList simOptions, const QByteArray &moreSettings, const Files &files)
    : sim(std::move(simOptions)) {
    const auto put = [&](const QString &path, const QByteArray &bytes) {
        const QString full = folder.filePath(path);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("settings.ini", "[Connection]\nDevice=" + sim.link().toUtf8() + "\n" + moreSettings);
    for (const auto &[path, bytes] : files)
        put(path, bytes);
    // The settings and extra files are already on disk here, because the program must find them
    // when it starts; main stays null until the next step.
    state->basePath = folder.path() + "/";
    main = std::make_unique<ProgramRoot>(*state, &prompts);
    main->window().show();
}

void WindowBench::click(const QString &name) {
    find<QAbstractButton>(name)->click();
}

QString WindowBench::label(const QString &name) {
    return find<QLabel>(name)->text();
}

bool WindowBench::connect() {
    click(names::bConnect);
    return waitUntil([&] { return state->link.StandConnected; });
}

} // namespace korvane::test
