#include "link/ReplyDispatcher.h"

#include "autotest/TestRuns.h"
#include "core/FormatFixed.h"
#include "graphs/RepaintGraphs.h"
#include "link/Link.h"
#include "link/StandFrame.h"
#include "measure/ChannelDisplay.h"
#include "state/ControlNames.h"

#include <QDateTime>
#include <array>

namespace korvane {

namespace {

enum class Outcome { Executed, Unknown, OutOfRange, ValueOutOfRange };

using Handler = Outcome (*)(Program &, const StandFrame &);

uint16_t low16(int32_t v) {
    return static_cast<uint16_t>(v);
}
QString number(int64_t v) {
    return QString::number(v);
}

int64_t nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The unit's runs follow the stand's start and end reports and the points it stores.
void unitTestStarted(Program &p, TestKind test) {
    p.state.unit.testStarted(test, nowMs(), parametersOf(p.state.settings.autoTest));
}
void unitPointStored(Program &p, TestKind test, int n) {
    p.state.unit.pointArrived(test, n, nowMs(), parametersOf(p.state.settings.autoTest));
}

// A number too large (or negative) for its unsigned place would be kept wrapped, a wrong value
// that looks right; a frame holding one is refused whole, like a point out of range.
constexpr bool fitsUnsigned(int32_t v, int bits) {
    return v >= 0 && int64_t{v} < (int64_t{1} << bits);
}
// Guarded fields: only those that convert are stored, so only those must fit.
bool convertedFit(const StandFrame &f, int first, int last, int bits) {
    for (int k = first; k <= last; ++k)
        if (const auto v = f.tryInteger(k); v && !fitsUnsigned(*v, bits)) return false;
    return true;
}

Outcome onRep(Program &p, const StandFrame &f) {
    p.state.link.StandConnected = true;
    Controls &c = p.controls;
    c.setEnabled(names::bConnect, false);
    c.setEnabled(names::bDisconnect, true);
    c.setTimer(names::GVTimer, p.state.settings.GVTimeout, true);
    c.setText(names::ConnectInfoLabel, QStringLiteral("Connected"));
    c.setFontColour(names::ConnectInfoLabel, Green);
    p.state.standText = f.field(1).toByteArray();
    c.setStatusText(QString::fromLatin1(f.field(1)));
    return Outcome::Executed;
}

Outcome onErr(Program &p, const StandFrame &f) {
    const QByteArrayView code = f.field(1);
    p.controls.setText(names::ErrroLabel, code == "0"
                                              ? QStringLiteral("No errors")
                                              : QStringLiteral("Error #") + QString::fromLatin1(code));
    return Outcome::Executed;
}

Outcome onFan(Program &p, const StandFrame &f) {
    const int32_t f1 = f.integer(1), f2 = f.integer(2);
    if (!fitsUnsigned(f1, 16) || !fitsUnsigned(f2, 16)) return Outcome::ValueOutOfRange;
    p.controls.setText(names::FANLabel1, QStringLiteral("FAN1 speed, RPM: ") + number(f1));
    p.controls.setText(names::FANLabel2, QStringLiteral("FAN2 speed, RPM: ") + number(f2));
    return Outcome::Executed;
}

Outcome onTn(Program &p, const StandFrame &f) {
    const int32_t t = f.integer(1);
    if (!fitsUnsigned(t, 16)) return Outcome::ValueOutOfRange;
    if (t <= 450) {
        p.controls.setText(names::PSUStatusLabel, QStringLiteral("Status: ON"));
        p.controls.setFontColour(names::PSUStatusLabel, Green);
        p.state.psuRunSeconds = 0;
        p.controls.setTimer(names::PSUOnTimer, 1000, true);
    }
    p.state.unit.pwrOkOnMs = t;
    p.controls.setText(names::PWRONLabel, QStringLiteral("PWR_OK ON, ms: ") + number(t));
    return Outcome::Executed;
}

Outcome onTf(Program &p, const StandFrame &f) {
    const int32_t t = f.integer(1);
    if (!fitsUnsigned(t, 16)) return Outcome::ValueOutOfRange;
    p.controls.setText(names::PSUStatusLabel, QStringLiteral("Status: OFF"));
    p.controls.setFontColour(names::PSUStatusLabel, Black);
    p.controls.setTimer(names::PSUOnTimer, 1000, false);
    p.state.unit.pwrOkOffMs = t;
    p.controls.setText(names::PWROFFLabel, QStringLiteral("PWR_OK OFF, ms: ") + number(t));
    return Outcome::Executed;
}

Outcome onVc(Program &p, const StandFrame &f) {
    if (!f.isClosed(1)) return Outcome::Executed;
    const auto w = f.tryInteger(1);
    if (!w) return Outcome::Executed;
    if (*w >= 0 && *w <= 10) {
        if (!convertedFit(f, 4, 5, 16)) return Outcome::ValueOutOfRange;
        ChannelReading &r = p.state.readings[static_cast<size_t>(*w)];
        const auto v = f.tryReal(2);
        if (!v) return Outcome::Executed;
        r.Voltage = *v;
        const auto i = f.tryReal(3);
        if (!i) return Outcome::Executed;
        r.Current = *i;
        const auto nl = f.tryInteger(4);
        if (!nl) return Outcome::Executed;
        r.NoiseLevel = low16(*nl);
        const auto nf = f.tryInteger(5);
        if (!nf) return Outcome::Executed;
        r.NoiseFrequency = low16(*nf);
        UpdateChannelDisplay(p, *w + 1);
    } else if (*w == 11 || *w == 12) {
        const auto v = f.tryReal(2);
        if (!v) return Outcome::Executed;
        if (*w == 11)
            p.controls.setText(names::AuxSensor1, QStringLiteral("-12V voltage: -") + FormatFixed(*v, 7, 3) +
                                                      QStringLiteral(" V"));
        else
            p.controls.setText(names::AuxSensor2, QStringLiteral("5Vstb voltage: ") + FormatFixed(*v, 7, 3) +
                                                      QStringLiteral(" V"));
    }
    return Outcome::Executed;
}

Outcome onMt(Program &p, const StandFrame &f) {
    if (!f.isClosed(1)) return Outcome::Executed;
    std::array<float, 4> t{};
    for (int n = 1; n <= 4; ++n)
        t[static_cast<size_t>(n - 1)] = f.real(n);
    for (int n = 1; n <= 4; ++n)
        p.controls.setText(names::temperatureLabel(n), QStringLiteral("T%1, °C: ").arg(n) +
                                                           FormatFixed(t[static_cast<size_t>(n - 1)], 3, 1));
    return Outcome::Executed;
}

Outcome onMvc(Program &p, const StandFrame &f) {
    if (!f.isClosed(1)) return Outcome::Executed;
    p.state.acPowerText = f.field(4).toByteArray();
    p.state.acVoltageText = f.field(1).toByteArray();
    auto show = [&](QLatin1StringView name, const char *caption, int k, const char *unit) {
        p.controls.setText(name,
                           QLatin1String(caption) + QString::fromLatin1(f.field(k)) + QLatin1String(unit));
    };
    show(names::ACVLabel, "Voltage: ", 1, " V");
    show(names::ACCLabel, "Current: ", 2, " A");
    show(names::ACFLabel, "Frequency: ", 3, " Hz");
    show(names::ACPLabel, "Power: ", 4, " W");
    return Outcome::Executed;
}

// Start and end replies switch the run, its buttons and, at the end, the graphs.
template <TestKind Test> Outcome onTestStart(Program &p, const StandFrame &) {
    TestStartReplied(p, Test);
    unitTestStarted(p, Test);
    return Outcome::Executed;
}

template <TestKind Test> Outcome onTestEnd(Program &p, const StandFrame &) {
    TestEndReplied(p, Test);
    return Outcome::Executed;
}

// A point that was handled keeps its test's run alive and counts towards it.
template <TestKind Test, Handler handle> Outcome onTestPoint(Program &p, const StandFrame &f) {
    const Outcome outcome = handle(p, f);
    if (outcome == Outcome::Executed) TestPointArrived(p, Test);
    return outcome;
}

Outcome onG(Program &p, const StandFrame &f) {
    const int32_t n = f.integer(1);
    if (!isGridPoint(n)) return Outcome::OutOfRange;
    const int row = n / GridColumns, column = n % GridColumns;
    for (int c = 1; c <= ChannelCount; ++c) {
        const auto v = f.tryReal(2 * c);
        if (!v) break;
        const auto i = f.tryReal(2 * c + 1);
        if (!i) break;
        p.state.store.khx(c, row, column) = KhxPoint{*v, *i};
        if (c == 1) unitPointStored(p, TestKind::Khx, n);
    }
    return Outcome::Executed;
}

Outcome onN(Program &p, const StandFrame &f) {
    const int32_t n = f.integer(1);
    if (!isGridPoint(n)) return Outcome::OutOfRange;
    if (!convertedFit(f, 2, ChannelCount + 1, 16)) return Outcome::ValueOutOfRange;
    const int row = n / GridColumns, column = n % GridColumns;
    for (int c = 1; c <= ChannelCount; ++c) {
        const auto u = f.tryInteger(c + 1);
        if (!u) break;
        p.state.store.noise(c, row, column) = low16(*u);
        if (c == 1) unitPointStored(p, TestKind::Noise, n);
    }
    return Outcome::Executed;
}

Outcome onS(Program &p, const StandFrame &f) {
    const int32_t k = f.integer(1);
    if (!isSeriesPoint(k)) return Outcome::OutOfRange;
    const auto v = f.tryReal(2);
    const auto i = v ? f.tryReal(3) : std::nullopt;
    if (v && i) {
        p.state.store.StbResults[static_cast<size_t>(k)] = StbPoint{*v, *i};
        unitPointStored(p, TestKind::Stb, k);
    }
    return Outcome::Executed;
}

Outcome onFam(Program &p, const StandFrame &f) {
    const auto k = f.tryInteger(1);
    if (!k) return Outcome::Executed;
    if (!isSeriesPoint(*k)) return Outcome::OutOfRange;
    if (!convertedFit(f, 2, 3, 8) || !convertedFit(f, 5, 6, 16)) return Outcome::ValueOutOfRange;
    PfcPoint &pfc = p.state.store.PfcResults[static_cast<size_t>(*k)];
    FanTempPoint &fan = p.state.store.FanTempResults[static_cast<size_t>(*k)];
    if (auto v = f.tryInteger(2))
        pfc.PowerFactor = static_cast<uint8_t>(*v);
    else
        return Outcome::Executed;
    unitPointStored(p, TestKind::Pfc, static_cast<int>(*k));
    if (auto v = f.tryInteger(3))
        pfc.Efficiency = static_cast<uint8_t>(*v);
    else
        return Outcome::Executed;
    if (auto v = f.tryReal(4))
        fan.Temperature = *v;
    else
        return Outcome::Executed;
    if (auto v = f.tryInteger(5))
        fan.Fan1Rpm = low16(*v);
    else
        return Outcome::Executed;
    if (auto v = f.tryInteger(6)) fan.Fan2Rpm = low16(*v);
    return Outcome::Executed;
}

struct Reply {
    QByteArrayView tag;
    Handler handle;
};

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

Outcome dispatch(Program &program, const StandFrame &frame) {
    if (!frame.hasTag()) return Outcome::Unknown;
    for (const Reply &reply : replies)
        if (reply.tag == frame.tag()) return reply.handle(program, frame);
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

void ReplyDispatcher(Program &program, QByteArrayView frame) {
    const Outcome outcome = dispatch(program, StandFrame(frame));
    const QByteArray line = closingLine(outcome, frame);
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    program.controls.processEvents();
}

} // namespace korvane
