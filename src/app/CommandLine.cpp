/*
 * Sorts the program's arguments into one action and, for every action but opening the window,
 * prints the answer and gives the exit code. parseCommandLine fills a CommandLine without
 * printing, and answerWithoutWindow acts on it, so a caller runs them in that order. A result of
 * -1 from the second tells the caller to go on and open the window.
 */
#include "app/CommandLine.h"

#include <cstdio>

namespace korvane {

namespace {

// Qt's options that take the next argument as their value.
bool takesValue(QString option) {
    // The table holds bare names, so "-style" is looked up as "style".
    while (option.startsWith(QLatin1Char('-')))
        option.remove(0, 1);
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"),     QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),           QStringLiteral("style"),
        QStringLiteral("stylesheet"),      QStringLiteral("session"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("dialogs"),         QStringLiteral("fontengine")};
    // An option written as "-style=NAME" carries its value itself; skipping the next argument for
    // it would swallow an unrelated one.
    return !option.contains(QLatin1Char('=')) && withValue.contains(option);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine line;
    // Argument 0 is the program itself. A skipped value moves i a second time, so in "-style
    // Fusion --help" the word Fusion is never judged as an argument.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            // Version and help replace whatever was found before, an error included, and the later
            // of the two wins.
            line.action = CommandLine::Version;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.action = CommandLine::Help;
        } else if (a.startsWith(QLatin1Char('-')) && !a.startsWith(QLatin1String("--"))) {
            // Left to QApplication, which says nothing about options it does not know: main()
            // reports what it leaves.
            if (takesValue(a)) ++i;
        } else if (line.action == CommandLine::Window) {
            // The program takes no file arguments, and its own options are spelt with two dashes.
            line.action = CommandLine::Error;
            // Reached only while the action is still Window, so the first unknown argument is the
            // one reported.
            line.error = QStringLiteral("unknown argument \"%1\"").arg(a);
        }
    }
    return line;
}

QString versionText() {
    return QStringLiteral("korvane (Korvane ATE Control) " KORVANE_VERSION_TEXT);
}

QString helpText() {
    return QStringLiteral("Usage: korvane [options]\n"
                          "Operator program of the ATX power-supply test stand.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "  -v, --version  show the version and exit\n"
                          "\n"
                          "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
                          "settings.ini is read from the program's folder when it holds one or can be\n"
                          "written; otherwise from ~/.config/korvane/ (traffic logs in\n"
                          "~/.local/state/korvane/log/).\n");
}

int answerWithoutWindow(const CommandLine &line) {
    switch (line.action) {
    case CommandLine::Version:
        std::printf("%s\n", qPrintable(versionText()));
        return 0;
    case CommandLine::Help:
        std::printf("%s", qPrintable(helpText()));
        return 0;
    case CommandLine::Error:
        // Mistakes go to standard error and end with 2, which keeps them apart from the 0 of an
        // answered question.
        std::fprintf(stderr, "korvane: %s\nTry \"korvane --help\".\n", qPrintable(line.error));
        return 2;
    case CommandLine::Window:
        break;
    }
    return -1;
}

} // namespace korvane
