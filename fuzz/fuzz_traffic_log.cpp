// The traffic-log reader on arbitrary bytes, from a file and from a pipe: both must hand out the
// same chunks and stop at the same error, since `--replay /dev/stdin` reads the pipe.
// Input: a mode byte, then the log. Odd mode: a real pipe, as a shell redirect gives it. Even
// mode: a sequential device that delivers at most (mode >> 1) + 1 bytes per read.
#include "FuzzApplication.h"
#include "link/TrafficLogReader.h"

#include <QBuffer>
#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace korvane;

namespace {

// A pipe that has everything already written: sequential, with reads cut short.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray bytes, qint64 most) : bytes_(std::move(bytes)), most_(most) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = std::min({maxSize, most_, bytes_.size() - at_});
        if (n <= 0) return -1; // the writer is gone
        std::memcpy(data, bytes_.constData() + at_, static_cast<size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 most_;
    qint64 at_ = 0;
};

struct Read {
    QList<ReceivedChunk> chunks;
    QString error;
    qint64 errorLine = 0;
};

void check(bool holds, const char *what) {
    if (!holds) qFatal("%s", what);
}

Read readAll(QIODevice &device, qsizetype size) {
    TrafficLogReader reader(device);
    Read r;
    while (auto chunk = reader.next()) {
        check(r.chunks.isEmpty() || chunk->line > r.chunks.back().line, "chunk lines do not rise");
        check(chunk->bytes.size() <= TrafficLogReader::MaxLine, "a chunk longer than a line may be");
        r.chunks.append(std::move(*chunk));
        // Each chunk takes a line of its own.
        check(r.chunks.size() <= size, "more chunks than lines");
    }
    check(!reader.next(), "a chunk after the end");
    r.error = reader.error();
    r.errorLine = reader.errorLine();
    check(r.error.isEmpty() == (r.errorLine == 0), "an error without its line");
    return r;
}

bool sameChunks(const QList<ReceivedChunk> &a, const QList<ReceivedChunk> &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].bytes != b[i].bytes || a[i].time != b[i].time || a[i].line != b[i].line ||
            a[i].sent != b[i].sent)
            return false;
    return true;
}

Read readPipe(const QByteArray &log) {
    int fds[2];
    if (pipe(fds) != 0) qFatal("no pipe");
    // A pipe holds 64 KiB, so the whole log is written before reading starts.
    (void)fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    qsizetype written = 0;
    while (written < log.size()) {
        const ssize_t n = write(fds[1], log.constData() + written, static_cast<size_t>(log.size() - written));
        if (n <= 0) qFatal("cannot fill the pipe");
        written += n;
    }
    close(fds[1]);
    QFile file;
    if (!file.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) qFatal("cannot open the pipe");
    check(file.isSequential(), "a pipe that is not sequential");
    return readAll(file, log.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    const uint8_t mode = data[0];
    QByteArray log(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer buffer(&log);
    buffer.open(QIODevice::ReadOnly);
    const Read fromFile = readAll(buffer, log.size());

    Read piped;
    if (mode & 1) {
        piped = readPipe(log);
    } else {
        TrickleDevice trickle(log, (mode >> 1) + 1);
        trickle.open(QIODevice::ReadOnly);
        piped = readAll(trickle, log.size());
    }
    check(sameChunks(fromFile.chunks, piped.chunks), "a pipe gives other chunks than the file");
    check(fromFile.error == piped.error, "a pipe gives another error than the file");
    return 0;
}
