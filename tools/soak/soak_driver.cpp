// Runs the real main window offscreen against a stand for a number of minutes: connects, switches
// the PSU on, lets the poll run at its configured interval, samples the process's resident memory
// and finally checks the traffic log against what was received. Prints a short report; the exit
// code is 0 when the log is complete and no error box was shown.
#include "SoakLogCheck.h"
#include "app/ProgramRoot.h"
#include "app/widgets/FindControl.h"
#include "app/widgets/TrafficView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace korvane;

namespace {

// Never blocks: a soak run has nobody to press OK. Every box is counted and printed.
class CountingPrompts : public Prompts {
public:
    // All three message kinds go through note(), so a plain information box counts towards shown
    // just as an error does, and one of them is enough to turn the final result to FAIL.
    void information(const QString &text) override { note("information", text); }
    void error(const QString &caption, const QString &text) override { note("error", caption + ": " + text); }
    void failure(const QString &text) override { note("failure", text); }
    // Answers no at once, and the two file dialogs below return no name, so the program carries on
    // as if the user had cancelled.
    bool question(const QString &, const QString &) override { return false; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString &, const QString &, QString *) override {
        return std::nullopt;
    }
    int shown = 0;

private:
    void note(const char *kind, const QString &text) {
        ++shown;
        std::printf("box %s: %s\n", kind, qPrintable(text));
    }
};

// Takes the number out of the kernel's "VmRSS:" line: from "VmRSS:   51234 kB", mid(6) drops the
// label, trimmed() the padding, and the first word left is 51234. Returns -1 when the file cannot
// be opened or has no such line, so a sample of -1 in the report means not measured.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Keeps the event loop turning while it waits, since the answer it waits for arrives through that
// loop. The condition is tested once more after the time is up, so a change made by the last round
// of events still counts as success.
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Runs the event loop for ms milliseconds; a plain sleep would stop the poll timer and the
// handling of received data for that time.
void runFor(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
}

// Returns 2, which main passes on as the exit code, so a wrong call can be told from a failed run,
// which gives 1.
int usage() {
    std::fprintf(stderr,
                 "usage: korvane-soak-driver FOLDER MINUTES\n"
                 "  FOLDER holds settings.ini (WriteLog=1, Device=<stand>); the log goes to FOLDER/log\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // Has to come before QApplication is built, because the platform plugin is chosen there. A
    // value already in the environment wins, so the same run can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList args = QCoreApplication::arguments();
    bool ok = false;
    // ok stays false unless there are exactly two arguments and the second is a whole number, so
    // the one test below covers a wrong count, "abc" and "0" alike.
    const int minutes = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || minutes < 1) return usage();
    const QString folder = QDir(args[1]).absolutePath();
    // Line buffering makes each minute's figures appear at once even when the output goes to a
    // file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // state and prompts are declared before main because it is handed both; locals are destroyed
    // in reverse order, so they outlive it on the early returns too.
    auto state = std::make_unique<ProgramState>();
    state->basePath = folder + QLatin1Char('/');
    CountingPrompts prompts;
    auto main = std::make_unique<ProgramRoot>(*state, &prompts);
    QWidget &window = main->window();
    window.show();
    auto click = [&](const char *name) { child<QAbstractButton>(window, QLatin1String(name))->click(); };
    auto label = [&](const char *name) { return child<QLabel>(window, QLatin1String(name))->text(); };

    // Our slot runs after the program's own, so the flags say whether that tick sent "!GV;#".
    long long polls = 0;
    auto *poll = child<QTimer>(window, QStringLiteral("GVTimer"));
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (state->link.PortOpen && state->link.StandConnected && !state->tests.KhxRunning()) ++polls;
    });

    // The click only starts the connection; the greeting is handled while waitUntil() runs the
    // event loop. Without a stand there is nothing to measure, so a timeout ends the run here.
    click("bConnect");
    if (!waitUntil([&] { return state->link.StandConnected; }, 30000)) {
        std::printf("FAIL: the stand did not answer the greeting\n");
        return 1;
    }
    click("bPSUON");
    if (!waitUntil([&] { return label("PSUStatusLabel") == QLatin1String("Status: ON"); }, 30000))
        std::printf("FAIL: the PSU did not switch on\n");

    // Holds the start sample, then one per minute, then one after the disconnect: a run of 3
    // minutes ends with 5 entries.
    QList<long> rss{residentKiB()};
    std::printf("minute 0: RSS %ld KiB\n", rss.last());
    for (int minute = 1; minute <= minutes; ++minute) {
        runFor(60000);
        rss << residentKiB();
        std::printf("minute %d: RSS %ld KiB, polls %lld, connected %d\n", minute, rss.last(), polls,
                    int(state->link.StandConnected));
    }

    // Stop polling and let the last answers land, so the log can be compared frame for frame.
    poll->stop();
    runFor(2000);
    // This flag and the line count are taken before the click on bDisconnect, so they describe the
    // program as the soak left it.
    const bool stillConnected = state->link.StandConnected;
    const int memoBlocks = child<TrafficView>(window, QStringLiteral("DebugMemo"))->lines().rowCount();
    click("bDisconnect");
    const QString disconnected = label("ConnectInfoLabel");
    rss << residentKiB();
    // window, poll and the widgets found by name go with this object, so whatever the report needs
    // from them must have been read by now.
    main.reset(); // closes the log

    // Exactly one log is accepted, as nothing here could tell this run's file from an older one;
    // FOLDER/log must therefore hold no .txt file before the start.
    const QStringList logs =
        QDir(folder + QStringLiteral("/log")).entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (logs.size() != 1) {
        std::printf("FAIL: %lld log files in %s/log\n", static_cast<long long>(logs.size()),
                    qPrintable(folder));
        return 1;
    }
    QFile logFile(folder + QStringLiteral("/log/") + logs.first());
    if (!logFile.open(QIODevice::ReadOnly)) return 1;
    const soak::LogFigures f = soak::checkLog(logFile.readAll());

    std::printf("\n== soak report: %d min ==\n", minutes);
    // The entry before the last is the final minute's sample, because the last one was taken after
    // the disconnect; the peak is looked for among all of them.
    std::printf("RSS KiB: start %ld, end %ld (peak %ld), after disconnect %ld\n", rss.first(),
                rss[rss.size() - 2], *std::max_element(rss.begin(), rss.end()), rss.last());
    std::printf("polls sent: %lld\n", polls);
    std::printf(
        "log: %lld Received lines (%lld bytes), %lld Executed, %lld Unknown command, %lld out of range, "
        "%lld other\n",
        f.receivedLines, f.receivedBytes, f.executedLines, f.unknownLines, f.outOfRangeLines, f.otherLines);
    std::printf("frames cut from the received chunks: %lld, first mismatch: %lld\n", f.framesAssembled,
                f.firstMismatch);
    std::printf("frames handled: %lld\n", f.executedLines + f.unknownLines + f.outOfRangeLines);
    std::printf("DebugMemo lines at the end: %d; error boxes: %d; connected until the end: %d; after "
                "Disconnect: %s\n",
                memoBlocks, prompts.shown, int(stillConnected), qPrintable(disconnected));
    // complete() accepts unknown commands as accounted for, so they are ruled out separately. With
    // 100 frames cut, 97 executed and 3 out of range can pass, while 97 executed and 3 unknown
    // cannot.
    const bool pass = f.complete() && prompts.shown == 0 && stillConnected && f.unknownLines == 0;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
