#include "app/MainWindow.h"

#include <QApplication>
#include <QLocale>
#include <memory>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Every number the program reads or writes uses "." whatever the regional settings say.
    QLocale::setDefault(QLocale::c());
    auto state = std::make_unique<korvane::ProgramState>();
    state->basePath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    korvane::MainWindow main(*state);
    main.window().show();
    return app.exec();
}
