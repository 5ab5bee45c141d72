// The traffic-log reader on arbitrary bytes, read from a file-like buffer or as a pipe delivers
// it, a few bytes at a time with nothing at its end until it closes. Input: a mode byte, then the
// log. Mode 0: a buffer; any other: a pipe handing out at most `mode` bytes per read.
#include "FuzzApplication.h"
#include "link/TrafficLogReader.h"

#include <QBuffer>

using namespace korvane;

namespace {

// What a pipe looks like to a reader: sequential, short reads, and no size.
class PipeDevice : public QIODevice {
public:
    PipeDevice(QByteArray bytes, qint64 most) : bytes_(std::move(bytes)), most_(most) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return std::min(most_, bytes_.size() - at_) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 max) override {
        const qint64 n = std::min({max, most_, bytes_.size() - at_});
        if (n <= 0) return -1; // closed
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

void readAll(QIODevice &device) {
    TrafficLogReader reader(device);
    qint64 lastLine = 0;
    while (const auto chunk = reader.next()) {
        if (chunk->line < lastLine) qFatal("chunk at line %lld after line %lld", chunk->line, lastLine);
        lastLine = chunk->line;
        if (!chunk->time.isValid()) qFatal("a chunk without a time at line %lld", chunk->line);
    }
    if (reader.failed() && reader.error().isEmpty()) qFatal("failed without a reason");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    QByteArray log(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] == 0) {
        QBuffer buffer(&log);
        buffer.open(QIODevice::ReadOnly);
        readAll(buffer);
    } else {
        PipeDevice pipe(log, data[0]);
        readAll(pipe);
    }
    return 0;
}
