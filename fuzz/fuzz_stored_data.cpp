// A unit's stored data file as a results database hands it back: arbitrary bytes where the
// compressed file should be, restored the way opening a unit from History does. It may not
// allocate what a damaged blob claims, and what it accepts must be a whole data file.
#include "FuzzApplication.h"
#include "operations/report/UnitRecordOf.h"
#include "results/DataFileFormat.h"

#include <QtEndian>

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

// Input: the blob. A first byte of 1 prefixes the right stated length, so the inflater itself
// gets fuzzed rather than stopping at the header.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    QByteArray blob(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] == 1) {
        char stated[4];
        qToBigEndian<quint32>(DataFileSize, stated);
        blob.prepend(stated, 4);
    }
    TestResultStore &store = fuzz::freshInstance<TestResultStore>();
    PsuProperties psu;
    if (!restoreDataFile(blob, store, psu)) return 0;
    if (serialiseDataFile(store, psu).size() != DataFileSize) qFatal("a restored file writes back cut");
    return 0;
}
