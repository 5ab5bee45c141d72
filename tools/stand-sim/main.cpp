// korvane-stand-sim: plays the test stand's controller on a pseudo-terminal.
#include "Options.h"
#include "PtyLink.h"
#include "Simulator.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

// File scope lets the signal handler reach it; poll() watches end 0 and the handler writes to end
// 1.
int WakePipe[2] = {-1, -1};

// write() is allowed in a signal handler. Its result can be dropped: if the pipe is full, a wake
// byte is already waiting.
void RequestStop(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(WakePipe[1], &byte, 1);
}

void InstallStopHandlers() {
    if (::pipe(WakePipe) != 0) throw std::runtime_error("cannot create a pipe");
    // Non-blocking, so the handler cannot hang on a full pipe.
    for (int fd : WakePipe)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvane-stand-sim"));
    const korvane::sim::Options options = korvane::sim::ParseOptions(QCoreApplication::arguments());
    try {
        // Comes before the link exists, so a stop signal from here on ends in run() returning and
        // the link being removed.
        InstallStopHandlers();
        korvane::sim::PtyLink link(options.link);
        std::printf("%s\n", qPrintable(link.linkPath()));
        std::fflush(stdout);
        korvane::sim::Simulator simulator(options, link, WakePipe[0]);
        return simulator.run(); // the link goes with `link`
    } catch (const std::exception &e) {
        std::fprintf(stderr, "korvane-stand-sim: %s\n", e.what());
        return 1;
    }
}
