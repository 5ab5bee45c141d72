#include "FuzzApplication.h"

#include <QGuiApplication>

namespace korvane::fuzz {

void startApplication(int *argc, char ***argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // libFuzzer keeps argc/argv alive for the whole run, as QGuiApplication requires.
    static QGuiApplication app(*argc, *argv);
}

} // namespace korvane::fuzz
