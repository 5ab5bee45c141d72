#pragma once
#include "results/TestResultStore.h"
#include "settings/PsuProperties.h"

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace korvane {

// A data file is a raw little-endian image of the result store and the PSU record, no header:
// 11 cross-load blocks, 11 noise blocks, PFC, fan/temperature, the PSU record, +5Vstb.
constexpr qsizetype KhxBlockSize = GridPoints * 8;   // one channel
constexpr qsizetype NoiseBlockSize = GridPoints * 2; // one channel
constexpr qsizetype PfcBlockSize = SeriesPoints * 2;
constexpr qsizetype FanTempBlockSize = SeriesPoints * 8;
constexpr qsizetype PsuRecordSize = 154;
constexpr qsizetype StbBlockSize = SeriesPoints * 8;
constexpr qsizetype DataFileSize = ChannelCount * (KhxBlockSize + NoiseBlockSize) + PfcBlockSize +
                                   FanTempBlockSize + PsuRecordSize + StbBlockSize;
static_assert(DataFileSize == 1323754);

// Texts travel as a length byte and 30 Windows-1252 bytes: characters outside that code page
// become "?", anything past 30 characters is cut, unused bytes are written as zeros.
QByteArray serialiseDataFile(const TestResultStore &store, const PsuProperties &psu);

// Reads the whole layout, then replaces the store's arrays and the record. A device that cannot
// supply it in full changes nothing and returns false. Bytes after the last block are ignored.
bool readDataBlocks(QIODevice &device, TestResultStore &store, PsuProperties &psu);

// A stored data file back from its qCompress form (4-byte big-endian length, then a zlib stream):
// nothing unless it states and holds exactly a whole data file. Never inflates past that size,
// whatever the stream holds.
std::optional<QByteArray> inflateDataFile(const QByteArray &compressed);
// A stored data file back into the store and the PSU record, all or nothing: false (and
// nothing changed) when it does not unpack to a whole data file.
bool restoreDataFile(const QByteArray &compressed, TestResultStore &store, PsuProperties &psu);

} // namespace korvane
