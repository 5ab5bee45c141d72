/*
 * Looks a frame's tag up in a table, runs the matching handler and reports to a StandView what the
 * frame changes. A handler reads its fields through StandFrame and checks their ranges before it
 * calls the view, so a refused frame stores nothing. The Outcome it returns picks the closing
 * line, which goes to frameHandled last. A ConversionError from an unguarded field passes straight
 * through, and frameHandled is then not called for that frame.
 */
#include "link/ReplyDispatcher.h"

#include "core/Channels.h"
#include "link/StandFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>

namespace korvane {

namespace {

enum class Outcome { Executed, Unknown, OutOfRange, ValueOutOfRange };

using Handler = Outcome (*)(StandView &, const StandFrame &);

uint16_t low16(int32_t v) {
    return static_cast<uint16_t>(v);
}

// PWR_OK later than this after power-on: the PSU did not come up properly.
constexpr int32_t PowerGoodLimitMs = 450;

// A number too large (or negative) for its unsigned place would be kept wrapped, a wrong value
// that looks right, and a real beyond the float range would be kept as infinity; a frame
// holding one is refused whole, like a point out of range.
constexpr bool fitsUnsigned(int32_t v, int bits) {
    // The 64-bit shift keeps the limit itself representable. With 8 bits 255 passes and 256 does
    // not; with 16 bits 65535 is the last to pass.
    return v >= 0 && int64_t{v} < (int64_t{1} << bits);
}

// Guarded fields, read up to the first that does not convert: only those read are stored, so
// only those must fit. One that converts but does not fit clears `fits`.
std::optional<int32_t> unsignedField(const StandFrame &f, int k, int bits, bool &fits) {
    const auto v = f.tryInteger(k);
    if (v && !fitsUnsigned(*v, bits)) fits = false;
    // The number is returned even when it does not fit, so a caller must test fits before it
    // passes anything on.
    return v;
}
std::optional<float> realField(const StandFrame &f, int k, bool &fits) {
    const auto v = f.tryReal(k);
    if (v && !std::isfinite(*v)) fits = false;
    return v;
}

// Takes field k into `into` when it converts; the chains of these stop at the first that does not.
template <typename T> bool take(const StandFrame &f, int k, std::optional<T> &into, bool &fits) {
    if constexpr (std::is_same_v<T, float>) {
        into = realField(f, k, fits);
    } else {
        // The width follows from the target type: 0 to 255 for uint8_t, 0 to 65535 for uint16_t. A
        // value that does not fit is cut by the cast below, but fits stays false and the caller
        // drops the result.
        const auto v = unsignedField(f, k, static_cast<int>(8 * sizeof(T)), fits);
        if (v) into = static_cast<T>(*v);
    }
    return into.has_value();
}

Outcome onRep(StandView &view, const StandFrame &f) {
    view.standConnected(f.field(1));
    return Outcome::Executed;
}

Outcome onErr(StandView &view, const StandFrame &f) {
    view.standError(f.field(1));
    return Outcome::Executed;
}

Outcome onFan(StandView &view, const StandFrame &f) {
    const int32_t f1 = f.integer(1), f2 = f.integer(2);
    // Both speeds are checked before either is reported, so one bad value withholds the pair.
    if (!fitsUnsigned(f1, 16) || !fitsUnsigned(f2, 16)) return Outcome::ValueOutOfRange;
    view.fanSpeeds(low16(f1), low16(f2));
    return Outcome::Executed;
}

Outcome onTn(StandView &view, const StandFrame &f) {
    const int32_t t = f.integer(1);
    if (!fitsUnsigned(t, 16)) return Outcome::ValueOutOfRange;
    // 450 still counts as switched on and 451 does not; the time is reported either way.
    view.powerGoodOn(low16(t), t <= PowerGoodLimitMs);
    return Outcome::Executed;
}

Outcome onTf(StandView &view, const StandFrame &f) {
    const int32_t t = f.integer(1);
    if (!fitsUnsigned(t, 16)) return Outcome::ValueOutOfRange;
    view.powerGoodOff(low16(t));
    return Outcome::Executed;
}

ChannelFields channelFields(const StandFrame &f, bool &fits) {
    ChannelFields r;
    // If voltage and current convert and the noise level does not, r holds the first two, and the
    // noise frequency is not looked at, not even for its range. A value that converts but does not
    // fit does not stop the chain; it only clears fits.
    take(f, 2, r.voltage, fits) && take(f, 3, r.current, fits) && take(f, 4, r.noiseLevel, fits) &&
        take(f, 5, r.noiseFrequency, fits);
    return r;
}

Outcome onVc(StandView &view, const StandFrame &f) {
    // Without the separator after field 1 the reply was cut short; it counts as executed but
    // changes nothing.
    if (!f.isClosed(1)) return Outcome::Executed;
    const auto w = f.tryInteger(1);
    if (!w) return Outcome::Executed;
    bool fits = true;
    // Channels count from 0 on the wire and from 1 in the view, so 0 becomes channel 1 and 10
    // becomes channel 11. Numbers 11 and 12 carry a single voltage each, and other numbers are
    // passed over as executed.
    if (*w >= 0 && *w <= 10) {
        const ChannelFields fields = channelFields(f, fits);
        if (!fits) return Outcome::ValueOutOfRange;
        // The voltage is first in the chain, so without it the other fields are absent too and
        // there is nothing to report.
        if (fields.voltage) view.channelReading(*w + 1, fields);
    } else if (*w == 11 || *w == 12) {
        const auto v = realField(f, 2, fits);
        if (!fits) return Outcome::ValueOutOfRange;
        if (!v) return Outcome::Executed;
        if (*w == 11)
            view.minus12Voltage(*v);
        else
            view.standbyVoltage(*v);
    }
    return Outcome::Executed;
}

Outcome onMt(StandView &view, const StandFrame &f) {
    if (!f.isClosed(1)) return Outcome::Executed;
    std::array<float, 4> t{};
    for (int n = 1; n <= 4; ++n)
        t[static_cast<size_t>(n - 1)] = f.real(n);
    // The view gets all four temperatures or none: a field that does not convert has already
    // thrown, and one that is not finite refuses the reply.
    if (!std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); }))
        return Outcome::ValueOutOfRange;
    view.temperatures(t);
    return Outcome::Executed;
}

Outcome onMvc(StandView &view, const StandFrame &f) {
    if (!f.isClosed(1)) return Outcome::Executed;
    // Only field 1 has to be closed; a later field that is missing reaches the view as empty text.
    view.mains(f.field(1), f.field(2), f.field(3), f.field(4));
    return Outcome::Executed;
}

template <TestKind Test> Outcome onTestStart(StandView &view, const StandFrame &) {
    view.testStarted(Test);
    return Outcome::Executed;
}

template <TestKind Test> Outcome onTestEnd(StandView &view, const StandFrame &) {
    view.testEnded(Test);
    return Outcome::Executed;
}

// A point reply that was not refused keeps its test's run alive and counts towards it.
template <TestKind Test, Handler handle> Outcome onTestPoint(StandView &view, const StandFrame &f) {
    // A reply whose fields stopped converting stores nothing or only a part, yet returns Executed
    // and so counts here. If the handler throws, testPointArrived is not reached.
    const Outcome outcome = handle(view, f);
    if (outcome == Outcome::Executed) view.testPointArrived(Test);
    return outcome;
}

Outcome onG(StandView &view, const StandFrame &f) {
    const int32_t n = f.integer(1);
    if (!isGridPoint(n)) return Outcome::OutOfRange;
    std::array<VoltsAmps, ChannelCount> channels{};
    size_t converted = 0;
    bool fits = true;
    for (int c = 1; c <= ChannelCount; ++c) {
        // Channel c has its volts in field 2c and its amps in field 2c + 1, so channel 3 reads
        // fields 6 and 7.
        const auto v = realField(f, 2 * c, fits);
        if (!v) break;
        const auto i = realField(f, 2 * c + 1, fits);
        // Volts without amps are dropped, so converted counts whole pairs only.
        if (!i) break;
        channels[converted++] = VoltsAmps{*v, *i};
    }
    if (!fits) return Outcome::ValueOutOfRange;
    // The span covers the converted channels and points into the local array, so it is valid only
    // during this call.
    if (converted > 0) view.khxPoint(n, std::span(channels.data(), converted));
    return Outcome::Executed;
}

Outcome onN(StandView &view, const StandFrame &f) {
    const int32_t n = f.integer(1);
    if (!isGridPoint(n)) return Outcome::OutOfRange;
    std::array<uint16_t, ChannelCount> channels{};
    size_t converted = 0;
    bool fits = true;
    for (int c = 1; c <= ChannelCount; ++c) {
        // Here a channel takes one field, shifted by the point number in field 1: channel 1 reads
        // field 2.
        const auto u = unsignedField(f, c + 1, 16, fits);
        if (!u) break;
        channels[converted++] = low16(*u);
    }
    if (!fits) return Outcome::ValueOutOfRange;
    if (converted > 0) view.noisePoint(n, std::span(channels.data(), converted));
    return Outcome::Executed;
}

Outcome onS(StandView &view, const StandFrame &f) {
    const int32_t k = f.integer(1);
    if (!isSeriesPoint(k)) return Outcome::OutOfRange;
    bool fits = true;
    std::optional<float> v, i;
    const bool both = take(f, 2, v, fits) && take(f, 3, i, fits);
    // This test comes before the one on both: volts out of range refuse the frame even when the
    // amps do not convert.
    if (!fits) return Outcome::ValueOutOfRange;
    if (both) view.stbPoint(k, VoltsAmps{*v, *i});
    return Outcome::Executed;
}

PfcFields pfcFields(const StandFrame &f, int32_t powerFactor, bool &fits) {
    PfcFields r;
    // A power factor of 300 would become 44 in this cast, but onFam has fits cleared by then and
    // discards the struct before the view sees it.
    r.powerFactor = static_cast<uint8_t>(powerFactor);
    take(f, 3, r.efficiency, fits) && take(f, 4, r.temperature, fits) && take(f, 5, r.fan1Rpm, fits) &&
        take(f, 6, r.fan2Rpm, fits);
    return r;
}

Outcome onFam(StandView &view, const StandFrame &f) {
    const auto k = f.tryInteger(1);
    // A step number that does not convert ends the reply quietly here, whereas in onS it throws.
    if (!k) return Outcome::Executed;
    if (!isSeriesPoint(*k)) return Outcome::OutOfRange;
    bool fits = true;
    const auto pf = unsignedField(f, 2, 8, fits);
    if (!pf) return Outcome::Executed;
    const PfcFields fields = pfcFields(f, *pf, fits);
    if (!fits) return Outcome::ValueOutOfRange;
    view.pfcPoint(static_cast<int>(*k), fields);
    return Outcome::Executed;
}

struct Reply {
    QByteArrayView tag;
    Handler handle;
};

// Tags are compared whole, so the order of the rows does not matter even where one tag begins
// another, as "!N" does "!NTS". The array size must match the number of rows, since a spare entry
// would hold a null handler.
constexpr std::array<Reply, 19> replies{{
    {"!REP", onRep},
    {"!ERR", onErr},
    {"!FAN", onFan},
    {"!TN", onTn},
    {"!TF", onTf},
    {"!VC", onVc},
    {"!MT", onMt},
    {"!MVC", onMvc},
    {"!AT", onTestStart<TestKind::Khx>},
    {"!ATE", onTestEnd<TestKind::Khx>},
    {"!G", onTestPoint<TestKind::Khx, onG>},
    {"!NTS", onTestStart<TestKind::Noise>},
    {"!NTE", onTestEnd<TestKind::Noise>},
    {"!N", onTestPoint<TestKind::Noise, onN>},
    {"!S", onTestPoint<TestKind::Stb, onS>},
    {"!STE", onTestEnd<TestKind::Stb>},
    {"!FAMS", onTestStart<TestKind::Pfc>},
    {"!FAM", onTestPoint<TestKind::Pfc, onFam>},
    {"!FAE", onTestEnd<TestKind::Pfc>},
}};

Outcome dispatch(StandView &view, const StandFrame &frame) {
    if (!frame.hasTag()) return Outcome::Unknown;
    for (const Reply &reply : replies)
        if (reply.tag == frame.tag()) return reply.handle(view, frame);
    return Outcome::Unknown;
}

QByteArray closingLine(Outcome outcome, QByteArrayView frame) {
    QByteArray line;
    switch (outcome) {
    case Outcome::Executed:
        line = "Executed: ";
        break;
    case Outcome::Unknown:
        line = "Unknown command: ";
        break;
    case Outcome::OutOfRange:
        line = "Point out of range, not stored: ";
        break;
    case Outcome::ValueOutOfRange:
        line = "Value out of range, not stored: ";
        break;
    }
    line += frame;
    return line;
}

} // namespace

void ReplyDispatcher(StandView &view, QByteArrayView frame) {
    const Outcome outcome = dispatch(view, StandFrame(frame));
    view.frameHandled(closingLine(outcome, frame));
}

} // namespace korvane
