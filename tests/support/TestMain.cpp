// Test programs run with a real QApplication on the offscreen platform, so core painting,
// serial ports and windows all work without a display.
#include <QApplication>
#include <QByteArray>
#include <QLocale>
#include <gtest/gtest.h>

namespace {
QtMessageHandler qtHandler = nullptr;

// The window only warns when code addresses a control it does not have; a test fails on it.
void failOnMissingControl(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("WidgetControls: no ")))
        ADD_FAILURE() << message.toStdString();
    if (qtHandler) qtHandler(type, context, message);
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A comma locale proves that nothing depends on the process locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qtHandler = qInstallMessageHandler(failOnMissingControl);
    return RUN_ALL_TESTS();
}
