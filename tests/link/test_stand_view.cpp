// The reply dispatcher alone, without the program or its window: each frame becomes typed calls
// on the stand view, in order, and ends with its closing line.
#include "core/Errors.h"
#include "link/ReplyDispatcher.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvane;

namespace {

// The enumerator's value is the index, so the names must stand in the order of TestKind: Khx, Pfc,
// Noise, Stb. The index is not checked, so a new kind needs its name here at the matching
// position.
QString testName(TestKind test) {
    static const char *const names[] = {"Khx", "Pfc", "Noise", "Stb"};
    return QLatin1String(names[static_cast<int>(test)]);
}

// A field that did not arrive is written as "-", so the expected strings show where reading
// stopped: a voltage of 5 with nothing after it gives "5 - - -".
template <typename T> QString optional(const std::optional<T> &v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}

// Writes down every call, one line each.
class RecordingStandView : public StandView {
public:
    // One list for all callbacks: comparing it with the expected list checks the order, and a call
    // too many or too few fails as well as a wrong value.
    QStringList calls;

    void standConnected(QByteArrayView greeting) override { add("standConnected " + text(greeting)); }
    void standError(QByteArrayView code) override { add("standError " + text(code)); }
    void fanSpeeds(uint16_t fan1, uint16_t fan2) override {
        add(QStringLiteral("fanSpeeds %1 %2").arg(fan1).arg(fan2));
    }
    void powerGoodOn(uint16_t ms, bool psuOn) override {
        add(QStringLiteral("powerGoodOn %1 %2").arg(ms).arg(psuOn ? "on" : "late"));
    }
    void powerGoodOff(uint16_t ms) override { add(QStringLiteral("powerGoodOff %1").arg(ms)); }
    // The channel is the view's number, one above the stand's. The four texts go in with a single
    // arg call, which fills %2 to %5 in one pass.
    void channelReading(int channel, const ChannelFields &f) override {
        add(QStringLiteral("channelReading %1 %2 %3 %4 %5")
                .arg(channel)
                .arg(optional(f.voltage), optional(f.current), optional(f.noiseLevel),
                     optional(f.noiseFrequency)));
    }
    void minus12Voltage(float volts) override { add(QStringLiteral("minus12Voltage %1").arg(volts)); }
    void standbyVoltage(float volts) override { add(QStringLiteral("standbyVoltage %1").arg(volts)); }
    void temperatures(const std::array<float, 4> &t) override {
        add(QStringLiteral("temperatures %1 %2 %3 %4").arg(t[0]).arg(t[1]).arg(t[2]).arg(t[3]));
    }
    void mains(QByteArrayView v, QByteArrayView a, QByteArrayView f, QByteArrayView w) override {
        add("mains " + text(v) + " " + text(a) + " " + text(f) + " " + text(w));
    }
    void testStarted(TestKind test) override { add("testStarted " + testName(test)); }
    void testEnded(TestKind test) override { add("testEnded " + testName(test)); }
    // The number of pairs shows the length of the span: "3.3/1 5/2" means that two channels
    // converted.
    void khxPoint(int n, std::span<const VoltsAmps> channels) override {
        QString call = QStringLiteral("khxPoint %1").arg(n);
        for (const VoltsAmps &c : channels)
            call += QStringLiteral(" %1/%2").arg(c.volts).arg(c.amps);
        add(call);
    }
    void noisePoint(int n, std::span<const uint16_t> millivolts) override {
        QString call = QStringLiteral("noisePoint %1").arg(n);
        for (const uint16_t mv : millivolts)
            call += QStringLiteral(" %1").arg(mv);
        add(call);
    }
    void stbPoint(int k, VoltsAmps p) override {
        add(QStringLiteral("stbPoint %1 %2/%3").arg(k).arg(p.volts).arg(p.amps));
    }
    // The power factor has no "-" form: when it does not convert, no pfcPoint is made at all. The
    // four fields after it may be missing.
    void pfcPoint(int k, const PfcFields &f) override {
        add(QStringLiteral("pfcPoint %1 %2 %3 %4 %5 %6")
                .arg(k)
                .arg(f.powerFactor)
                .arg(optional(f.efficiency), optional(f.temperature), optional(f.fan1Rpm),
                     optional(f.fan2Rpm)));
    }
    void testPointArrived(TestKind test) override { add("testPointArrived " + testName(test)); }
    // Written without the call's name, so the last entry is the closing line itself, such as
    // "Executed: !AT;#".
    void frameHandled(const QByteArray &closingLine) override { add(text(closingLine)); }

private:
    static QString text(QByteArrayView bytes) { return QString::fromLatin1(bytes); }
    void add(const QString &call) { calls << call; }
};

struct ViewCase {
    const char *frame;
    QStringList calls; // before the closing line
    // Only the prefix; the test adds the frame. A row without a third value therefore expects a
    // frame handled to its end, even when no other call was made.
    const char *closing = "Executed: ";
};

void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << c.frame;
}

class StandViewCalls : public ::testing::TestWithParam<ViewCase> {};

TEST_P(StandViewCalls, InOrderThenTheClosingLine) {
    const ViewCase &c = GetParam();
    RecordingStandView view;
    ReplyDispatcher(view, c.frame);
    // << appends in place and the parameter is const, so the expected calls are copied first. +
    // binds tighter than <<, so prefix and frame are joined into one last entry.
    EXPECT_EQ(view.calls, QStringList(c.calls) << QLatin1String(c.closing) + QLatin1String(c.frame));
}

// For a point number below zero or past the limit of its test: 12000 is refused after !G and 200
// after !S, while !N still takes 11999.
constexpr const char *OutOfRange = "Point out of range, not stored: ";
// For a number that converts but does not fit its field: 65536 in 16 bits, or 1e39, which is above
// the largest float of about 3.4e38.
constexpr const char *ValueOutOfRange = "Value out of range, not stored: ";

// A pair of volts and amps counts only whole: !S;8;5.05;x;# gives no stbPoint, though its run
// still hears of the point. A text such as x just ends the reading, while a number too large
// refuses the whole frame, even the good fields before it: in !VC;3;5;1;70000;1;# the 5 and the 1
// are not reported either. Channels 11 and 12 of !VC have calls of their own, and 13 gives the
// closing line alone.
INSTANTIATE_TEST_SUITE_P(
    Replies, StandViewCalls,
    ::testing::Values(
        ViewCase{"!REP;Stand 1;#", {"standConnected Stand 1"}}, ViewCase{"!ERR;12;#", {"standError 12"}},
        ViewCase{"!FAN;1200;65535;#", {"fanSpeeds 1200 65535"}},
        ViewCase{"!FAN;65536;0;#", {}, ValueOutOfRange},
        // Within 450 ms PWR_OK switches the PSU on; later only the time is reported.
        ViewCase{"!TN;450;#", {"powerGoodOn 450 on"}}, ViewCase{"!TN;451;#", {"powerGoodOn 451 late"}},
        ViewCase{"!TN;-1;#", {}, ValueOutOfRange}, ViewCase{"!TF;12;#", {"powerGoodOff 12"}},
        // The stand numbers channels 0..10; a reading keeps its fields up to the first bad one.
        ViewCase{"!VC;0;3.3;1.5;12;40;#", {"channelReading 1 3.3 1.5 12 40"}},
        ViewCase{"!VC;10;12.1;8;20;50;#", {"channelReading 11 12.1 8 20 50"}},
        ViewCase{"!VC;3;5;x;7;7;#", {"channelReading 4 5 - - -"}}, ViewCase{"!VC;3;x;1;#", {}},
        ViewCase{"!VC;3;5;1;70000;1;#", {}, ValueOutOfRange},
        // Only the fields read must fit: those after the first bad one are not read.
        ViewCase{"!VC;3;5;x;70000;70000;#", {"channelReading 4 5 - - -"}},
        ViewCase{"!VC;3;1e39;1;#", {}, ValueOutOfRange}, ViewCase{"!VC;12;-1e39;#", {}, ValueOutOfRange},
        ViewCase{"!MT;25.5;1e39;31;100.5;#", {}, ValueOutOfRange},
        ViewCase{"!G;201;3.3;1;5;1e39;#", {}, ValueOutOfRange},
        ViewCase{"!G;201;3.3;1;x;1e39;#", {"khxPoint 201 3.3/1", "testPointArrived Khx"}},
        ViewCase{"!N;200;7;x;70000;#", {"noisePoint 200 7", "testPointArrived Noise"}},
        ViewCase{"!S;7;5.05;-1e39;#", {}, ValueOutOfRange},
        ViewCase{"!FAM;6;95;x;40;70000;#", {"pfcPoint 6 95 - - - -", "testPointArrived Pfc"}},
        ViewCase{"!FAM;6;x;256;#", {"testPointArrived Pfc"}},
        ViewCase{"!FAM;6;95;80;1e39;#", {}, ValueOutOfRange},
        ViewCase{"!VC;11;11.95;#", {"minus12Voltage 11.95"}},
        ViewCase{"!VC;12;5.1;#", {"standbyVoltage 5.1"}}, ViewCase{"!VC;13;5;#", {}}, ViewCase{"!VC;3#", {}},
        ViewCase{"!MT;25.5;30;31;100.5;#", {"temperatures 25.5 30 31 100.5"}},
        ViewCase{"!MVC;230.1;0.9;50;207;#", {"mains 230.1 0.9 50 207"}},
        ViewCase{"!AT;#", {"testStarted Khx"}}, ViewCase{"!ATE;#", {"testEnded Khx"}},
        ViewCase{"!NTS;#", {"testStarted Noise"}}, ViewCase{"!NTE;#", {"testEnded Noise"}},
        ViewCase{"!FAMS;#", {"testStarted Pfc"}}, ViewCase{"!FAE;#", {"testEnded Pfc"}},
        ViewCase{"!STE;#", {"testEnded Stb"}},
        // A point is stored first, then its run hears of it, even when nothing converted.
        ViewCase{"!G;201;3.3;1;5;2;x;#", {"khxPoint 201 3.3/1 5/2", "testPointArrived Khx"}},
        ViewCase{"!G;201;x;1;#", {"testPointArrived Khx"}}, ViewCase{"!G;12000;1;1;#", {}, OutOfRange},
        ViewCase{"!N;11999;7;8;#", {"noisePoint 11999 7 8", "testPointArrived Noise"}},
        ViewCase{"!N;200;70000;#", {}, ValueOutOfRange},
        ViewCase{"!S;7;5.05;1.25;#", {"stbPoint 7 5.05/1.25", "testPointArrived Stb"}},
        ViewCase{"!S;8;5.05;x;#", {"testPointArrived Stb"}}, ViewCase{"!S;200;5;1;#", {}, OutOfRange},
        ViewCase{"!FAM;6;95;80;40.5;1200;1300;#",
                 {"pfcPoint 6 95 80 40.5 1200 1300", "testPointArrived Pfc"}},
        ViewCase{"!FAM;6;95;x;40;#", {"pfcPoint 6 95 - - - -", "testPointArrived Pfc"}},
        ViewCase{"!FAM;6;x;#", {"testPointArrived Pfc"}}, ViewCase{"!FAM;x;#", {"testPointArrived Pfc"}},
        ViewCase{"!FAM;6;256;#", {}, ValueOutOfRange}, ViewCase{"!FAM;-1;1;#", {}, OutOfRange},
        ViewCase{"!XYZ;1;#", {}, "Unknown command: "}, ViewCase{"no tag", {}, "Unknown command: "}),
    korvane::test::RowName());

// An unguarded field that does not convert ends the frame before the view hears anything, even
// its closing line: the caller logs the failure instead.
TEST(StandViewCalls, AFailedConversionTellsTheViewNothing) {
    // The bad field stands in different places: in !MT two good temperatures come before it, and
    // not even these are passed on. A bad point number throws for !G, while !FAM;x;# in the table
    // above still closes normally.
    for (const char *frame : {"!FAN;x;1;#", "!TN;;#", "!MT;1;2;x;4;#", "!G;x;1;1;#"}) {
        RecordingStandView view;
        EXPECT_THROW(ReplyDispatcher(view, frame), Failure) << frame;
        EXPECT_TRUE(view.calls.isEmpty()) << frame;
    }
}

} // namespace
