// The data-file reader on arbitrary bytes, and the round trip of every file it reads whole.
// Input: a mode byte, then the body. Even mode: the body is the file (mostly short files).
// Odd mode: the body is repeated to the full file size plus (mode >> 1) bytes, so that whole
// files with fuzzed contents are read and written back.
#include "FuzzApplication.h"
#include "results/DataFileFormat.h"

#include <QBuffer>
#include <cstdlib>
#include <cstring>

using namespace korvane;

namespace {

QByteArray fileFrom(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if ((data[0] & 1) == 0 || body.isEmpty()) return body;
    const qsizetype total = DataFileSize + (data[0] >> 1);
    QByteArray file(total, Qt::Uninitialized);
    std::memcpy(file.data(), body.constData(), static_cast<size_t>(std::min(body.size(), total)));
    for (qsizetype filled = body.size(); filled < total; filled *= 2)
        std::memcpy(file.data() + filled, file.constData(),
                    static_cast<size_t>(std::min(filled, total - filled)));
    return file;
}

// The four PSU texts: a length byte and 30 text bytes each, at the start of the PSU record.
constexpr qsizetype PsuRecordAt =
    ChannelCount * (KhxBlockSize + NoiseBlockSize) + PfcBlockSize + FanTempBlockSize;

// Bytes past a text's length are not carried; a length past 30 reads as 30.
void maskUnusedTextBytes(QByteArray &bytes) {
    for (int t = 0; t < 4; ++t) {
        const qsizetype lengthAt = PsuRecordAt + t * (1 + PsuTextLength);
        const int length = std::min<int>(static_cast<uint8_t>(bytes[lengthAt]), PsuTextLength);
        bytes[lengthAt] = static_cast<char>(length);
        for (qsizetype i = length; i < PsuTextLength; ++i)
            bytes[lengthAt + 1 + i] = 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    QByteArray file = fileFrom(data, size);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TestResultStore &store = fuzz::freshInstance<TestResultStore>();
    PsuProperties psu;
    if (!readDataBlocks(buffer, store, psu)) return 0;

    QByteArray written = serialiseDataFile(store, psu);
    QByteArray expected = file.left(DataFileSize);
    maskUnusedTextBytes(expected);
    maskUnusedTextBytes(written);
    if (written != expected) {
        qsizetype at = 0;
        while (written[at] == expected[at])
            ++at;
        qFatal("round trip differs at byte %lld: %02x written, %02x read", static_cast<long long>(at),
               static_cast<uint8_t>(written[at]), static_cast<uint8_t>(expected[at]));
    }
    return 0;
}
