/*
 * Unpacks a recorded data file in memory and reads it with the same block reader as a file on
 * disk, stopping if unpacking fails.
 */
#include "operations/report/UnitRecordOf.h"

#include "results/DataFileFormat.h"

#include <QBuffer>

namespace korvane {

bool restoreDataFile(const QByteArray &compressed, TestResultStore &store, PsuProperties &psu) {
    std::optional<QByteArray> bytes = inflateDataFile(compressed);
    if (!bytes) return false;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDataBlocks(buffer, store, psu); // takes all or nothing
}

} // namespace korvane
