#include "support/WindowBench.h"
#include "core/ControlNames.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace korvane::test {

WindowBench::WindowBench(QStringList simOptions, const QByteArray &moreSettings)
    : sim(std::move(simOptions)) {
    QFile ini(folder.filePath("settings.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Connection]\nDevice=" + sim.link().toUtf8() + "\n" + moreSettings);
    ini.close();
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
