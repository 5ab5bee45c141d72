/*
 * Converts one unit's results and PSU data to and from a data file image of fixed size and
 * little-endian order. The template transfer walks the layout once for both directions; writer and
 * reader offer the same calls, so the two cannot drift apart. Reading takes the full size before
 * decoding, which leaves store and PSU data untouched when input is short. restoreDataFile puts a
 * size-checked zlib step in front of that.
 */
#include "results/DataFileFormat.h"

#include "core/Windows1252.h"

#include <QBuffer>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace korvane {

namespace {

// Keeps no count of the space left: the caller must supply a buffer for the whole layout.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(char *out) : p_(out) {}
    // The size is ignored and the result is always true, so a transfer that writes cannot fail.
    template <typename Fields> bool block(qsizetype, Fields &&fields) {
        fields();
        return true;
    }
    void u8(uint8_t v) { *p_++ = static_cast<char>(v); }
    void u16(uint16_t v) { put(qToLittleEndian(v)); }
    void f32(float v) { put(qToLittleEndian(std::bit_cast<uint32_t>(v))); }
    // One length byte, then a field of PsuTextLength bytes filled up with zeros; longer text is
    // cut. "ABC" is stored as 3, the three letters, then zeros.
    void text(const QString &t) {
        const QByteArray bytes = toWindows1252(t).left(PsuTextLength);
        u8(static_cast<uint8_t>(bytes.size()));
        std::memcpy(p_, bytes.constData(), static_cast<size_t>(bytes.size()));
        std::memset(p_ + bytes.size(), 0, static_cast<size_t>(PsuTextLength - bytes.size()));
        p_ += PsuTextLength;
    }
    template <size_t N> void raw(const std::array<uint8_t, N> &bytes) {
        for (uint8_t b : bytes)
            u8(b);
    }

private:
    template <typename T> void put(T v) {
        // Copied bytewise because p_ may be at an odd address, for instance after a text's length
        // byte.
        std::memcpy(p_, &v, sizeof v);
        p_ += sizeof v;
    }
    char *p_;
};

class LittleEndianReader {
public:
    explicit LittleEndianReader(QIODevice &device) : device_(device) {}
    // The whole block is read before any of it is decoded, so a short block changes nothing.
    template <typename Fields> bool block(qsizetype size, Fields &&fields) {
        buffer_ = device_.read(size);
        if (buffer_.size() != size) return false;
        p_ = buffer_.constData();
        fields();
        return true;
    }
    void u8(uint8_t &v) { v = static_cast<uint8_t>(*p_++); }
    void u16(uint16_t &v) { v = qFromLittleEndian(take<uint16_t>()); }
    void f32(float &v) { v = std::bit_cast<float>(qFromLittleEndian(take<uint32_t>())); }
    // The stored length is capped at the field's size, so a damaged length byte cannot make the
    // text run into the next field. p_ moves on by the full field, however short the text.
    void text(QString &t) {
        uint8_t length;
        u8(length);
        t = fromWindows1252(QByteArrayView(p_, std::min<qsizetype>(length, PsuTextLength)));
        p_ += PsuTextLength;
    }
    template <size_t N> void raw(std::array<uint8_t, N> &bytes) {
        for (uint8_t &b : bytes)
            u8(b);
    }

private:
    template <typename T> T take() {
        T v;
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    QIODevice &device_;
    // Owns the bytes p_ points into; the next block replaces them, so p_ is good only inside the
    // fields callback.
    QByteArray buffer_;
    const char *p_ = nullptr;
};

// One walk over the file layout for both directions; Store and Psu are const when writing.
template <typename Io, typename Store, typename Psu> bool transfer(Io &io, Store &store, Psu &psu) {
    // The order of blocks and fields here is the file format; changing it makes existing files
    // unreadable. Each size constant must match what its callback moves, since neither class
    // checks. The comma operator runs left to right, so voltage comes before current.
    for (auto &channel : store.KhxResults)
        if (!io.block(KhxBlockSize, [&] {
                for (auto &row : channel)
                    for (auto &p : row)
                        io.f32(p.Voltage), io.f32(p.Current);
            }))
            return false;
    for (auto &channel : store.NoiseResults)
        if (!io.block(NoiseBlockSize, [&] {
                for (auto &row : channel)
                    for (auto &level : row)
                        io.u16(level);
            }))
            return false;
    if (!io.block(PfcBlockSize, [&] {
            for (auto &p : store.PfcResults)
                io.u8(p.PowerFactor), io.u8(p.Efficiency);
        }))
        return false;
    if (!io.block(FanTempBlockSize, [&] {
            for (auto &p : store.FanTempResults)
                io.f32(p.Temperature), io.u16(p.Fan1Rpm), io.u16(p.Fan2Rpm);
        }))
        return false;
    if (!io.block(PsuRecordSize, [&] {
            io.text(psu.Vendor), io.text(psu.Model), io.text(psu.Code), io.text(psu.SN);
            io.u16(psu.Power);
            // Carried along unchanged, so reading a file and writing it again keeps these bytes.
            io.raw(psu.unused);
            for (auto &m : psu.MaxCurrent)
                io.u16(m);
        }))
        return false;
    return io.block(StbBlockSize, [&] {
        for (auto &p : store.StbResults)
            io.f32(p.Voltage), io.f32(p.Current);
    });
}

} // namespace

QByteArray serialiseDataFile(const TestResultStore &store, const PsuProperties &psu) {
    // Left uninitialised because transfer fills it, which holds only while the block sizes add up
    // to DataFileSize.
    QByteArray bytes(DataFileSize, Qt::Uninitialized);
    LittleEndianWriter writer(bytes.data());
    transfer(writer, store, psu);
    return bytes;
}

bool readDataBlocks(QIODevice &device, TestResultStore &store, PsuProperties &psu) {
    // Read and checked whole first: a short file must not leave the store half replaced.
    QByteArray bytes = device.read(DataFileSize);
    if (bytes.size() != DataFileSize) return false;
    QBuffer whole(&bytes);
    whole.open(QIODevice::ReadOnly);
    LittleEndianReader reader(whole);
    return transfer(reader, store, psu);
}

} // namespace korvane

namespace korvane {

std::optional<QByteArray> inflateDataFile(const QByteArray &compressed) {
    // Not qUncompress: it grows its buffer until the stream ends, so a blob that states the right
    // size but inflates to a gigabyte takes a gigabyte and seconds from every stand that opens it.
    if (compressed.size() < 4 || qFromBigEndian<quint32>(compressed.constData()) != DataFileSize)
        return std::nullopt;
    QByteArray bytes(DataFileSize, Qt::Uninitialized);
    // Goes in as the room available and comes back as the size produced. A longer stream fails in
    // uncompress; a shorter one returns Z_OK, so the length is compared as well. The 4 bytes
    // skipped are the big-endian size checked above.
    uLongf length = static_cast<uLongf>(bytes.size());
    if (uncompress(reinterpret_cast<Bytef *>(bytes.data()), &length,
                   reinterpret_cast<const Bytef *>(compressed.constData()) + 4,
                   static_cast<uLong>(compressed.size() - 4)) != Z_OK ||
        length != static_cast<uLongf>(DataFileSize))
        return std::nullopt;
    return bytes;
}

bool restoreDataFile(const QByteArray &compressed, TestResultStore &store, PsuProperties &psu) {
    // A failure here returns before store or psu is touched.
    std::optional<QByteArray> bytes = inflateDataFile(compressed);
    if (!bytes) return false;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDataBlocks(buffer, store, psu); // takes all or nothing
}

} // namespace korvane
