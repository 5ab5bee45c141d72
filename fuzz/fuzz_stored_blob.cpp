// Opening a unit record's stored data: the blob is inflated after a check of its stated length,
// then read as a data file. Input: a mode byte, then the body.
//   mode & 3 == 0: the body is the blob.
//   mode & 3 == 1: the body follows a stated length that passes the check (a damaged stream).
//   mode & 3 == 2: the body, repeated to the data-file size plus (mode >> 2) - 32 bytes, packed
//                  as the program packs it but stating the data-file size: only the exact size opens.
//   mode & 3 == 3: the same, stating its true size.
// Run with -malloc_limit_mb=16: opening never needs room for more than one data file.
#include "FuzzApplication.h"
#include "results/DataFileFormat.h"

#include <QtEndian>
#include <cstring>

using namespace korvane;

namespace {

QByteArray repeated(const QByteArray &body, qsizetype total) {
    QByteArray file(total, '\0');
    if (body.isEmpty() || total == 0) return file;
    std::memcpy(file.data(), body.constData(), static_cast<size_t>(std::min(body.size(), total)));
    for (qsizetype filled = std::min(body.size(), total); filled < total; filled *= 2)
        std::memcpy(file.data() + filled, file.constData(),
                    static_cast<size_t>(std::min(filled, total - filled)));
    return file;
}

QByteArray statedSize(quint32 size) {
    QByteArray bytes(4, '\0');
    qToBigEndian(size, bytes.data());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype delta = (mode >> 2) - 32;
    QByteArray blob;
    switch (mode & 3) {
    case 0:
        blob = body;
        break;
    case 1:
        blob = statedSize(DataFileSize) + body;
        break;
    default:
        blob = qCompress(repeated(body, DataFileSize + delta), 1);
        if ((mode & 3) == 2) blob.replace(0, 4, statedSize(DataFileSize));
        break;
    }
    TestResultStore &store = fuzz::freshInstance<TestResultStore>();
    PsuProperties psu;
    const bool opened = restoreDataFile(blob, store, psu);
    // Every whole data file reads; a packed file of another size never opens.
    if ((mode & 3) >= 2 && opened != (delta == 0))
        qFatal("a packed file of %lld bytes %s", static_cast<long long>(DataFileSize + delta),
               opened ? "opened" : "did not open");
    return 0;
}
