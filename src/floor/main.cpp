// korvane-floor: the test floor's yield, failure Pareto and capability in a browser, read-only
// over the stands' results database.
#include "floor/FloorDatabase.h"
#include "floor/FloorOptions.h"
#include "floor/FloorServer.h"

#include "core/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimeZone>
#include <cstdio>
#include <memory>

using namespace korvane;

// Exit codes: 2 when --listen cannot be parsed, 1 when the address cannot be bound or a Failure is
// caught, otherwise whatever the event loop returns.
int main(int argc, char *argv[]) {
    // The unit report's PDF needs fonts, hence a GUI application, though no window ever opens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the environment variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-floor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION_TEXT));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Yield, failure Pareto and process capability of the units the "
                       "stands recorded, as pages and JSON, read-only."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address and port to serve on."),
                                    QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:8080"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("A stand's settings.ini whose [Database] keys name the database; without it, "
                       "results.sqlite in the current folder."),
        QStringLiteral("FILE"));
    const QCommandLineOption allowHost(
        QStringLiteral("allow-host"),
        QStringLiteral("A host name browsers may reach the floor by, besides its listen address "
                       "(repeatable), such as the name of a reverse proxy."),
        QStringLiteral("NAME"));
    parser.addOptions({listen, settingsOption, allowHost});
    // Ends the process itself on --help, --version or an unknown option, so nothing below runs
    // then.
    parser.process(app);

    const auto at = listenAddressOf(parser.value(listen));
    if (!at) {
        std::fprintf(stderr, "korvane-floor: --listen takes ADDR:PORT, such as 127.0.0.1:8080\n");
        return 2;
    }
    try {
        DatabaseSettings settings;
        // The folder handed on with the database settings: the current one by default, the
        // settings file's own when --settings is given, wherever the program was started.
        QString base = QDir::currentPath();
        FloorServerOptions options;
        if (parser.isSet(settingsOption)) {
            settings = databaseSettingsFrom(parser.value(settingsOption));
            base = QFileInfo(parser.value(settingsOption)).absolutePath();
            options.calendar = floorCalendarFrom(parser.value(settingsOption));
        } else {
            options.calendar.zone = QTimeZone::systemTimeZone();
        }
        // Opened once here to refuse at start what cannot be served; each worker opens its own.
        const QString where = FloorDatabase(settings, base).where();
        options.allowedHosts = parser.values(allowHost);
        // The lambda below keeps its own copy of the zone and works out the date anew at each
        // call, so a server left running moves on at midnight. At 23:30 UTC a zone two hours ahead
        // already gives the next day.
        const QTimeZone zone = options.calendar.zone;
        FloorServer server(
            settings, base, [zone] { return QDateTime::currentDateTimeUtc().toTimeZone(zone).date(); },
            options);
        // Zero means failure here; the startup line prints this returned port, not the requested
        // one.
        const quint16 port = server.listen(at->address, at->port);
        if (port == 0) {
            std::fprintf(stderr, "korvane-floor: cannot listen on %s\n", qPrintable(parser.value(listen)));
            return 1;
        }
        std::printf("korvane-floor: serving %s on http://%s:%u/ (days in %s)\n", qPrintable(where),
                    qPrintable(at->address.toString()), unsigned(port), zone.id().constData());
        // Into a pipe or file stdout is block-buffered, and the event loop below would hold the
        // line back until exit.
        std::fflush(stdout);
        // The server is local to this block, so it is destroyed after the loop ends and before the
        // application object.
        return app.exec();
    } catch (const Failure &e) {
        std::fprintf(stderr, "korvane-floor: %s\n", qPrintable(e.text()));
        return 1;
    }
}
