#include "autotest/FieldRules.h"
#include "core/ControlNames.h"
#include "operations/autotest/TestStarts.h"
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

TEST(FieldRules, FourDigitFieldPadsToFour) {
    const std::pair<const char *, const char *> cases[] = {
        {"5", ";0005"},    {"50", ";0050"},   {"300", ";0300"},
        {"1200", ";1200"}, {"0300", ";0300"}, {"12345", ";12345"},
    };
    for (const auto &[text, field] : cases) {
        QByteArray frame;
        appendFourDigitField(frame, text);
        EXPECT_EQ(frame, field) << text;
    }
}

TEST(FieldRules, OneCharacterFieldTakesTheFirst) {
    const std::pair<const char *, const char *> cases[] = {{"2", ";2"}, {"12", ";1"}, {"0", ";0"}};
    for (const auto &[text, field] : cases) {
        QByteArray frame;
        appendOneCharField(frame, text);
        EXPECT_EQ(frame, field) << text;
    }
}

struct StartCase {
    TestKind test;
    void (*start)(Program &);
    const char *frame;
    bool marksAllFail;
};

void PrintTo(const StartCase &c, std::ostream *os) {
    *os << c.frame;
}

class TestStart : public ::testing::TestWithParam<StartCase> {
protected:
    TestStart() {
        const char *texts[] = {"300", "1200", "1500", "2", "0", "200", "50"};
        for (int i = 0; i < 7; ++i)
            c.texts[names::testEdit(i + 1)] = texts[i];
        c.texts[names::verdictLabel(1)] = "PASS";
    }
    test::ProgramHarness h;
    test::RecordingControls &c = h.controls;
};

TEST_P(TestStart, SendsFrameFromTheBoxes) {
    const StartCase s = GetParam();
    s.start(h.program);
    EXPECT_EQ(h.port.writes, QList<QByteArray>{s.frame});
    EXPECT_TRUE(h.prompts.informations.isEmpty());
    EXPECT_EQ(c.text(names::verdictLabel(1)), s.marksAllFail ? "FAIL" : "PASS");
    EXPECT_EQ(c.text(names::verdictLabel(11)), s.marksAllFail ? "FAIL" : "");
}

TEST_P(TestStart, BoxesItDoesNotReadMayBeEmpty) {
    const StartCase s = GetParam();
    const QStringList read = startBoxes(s.test);
    for (int i = 1; i <= 7; ++i)
        if (!read.contains(names::testEdit(i))) c.texts[names::testEdit(i)] = "";
    s.start(h.program);
    EXPECT_EQ(h.port.writes, QList<QByteArray>{s.frame});
}

TEST_P(TestStart, AnyEmptyBoxItReadsStopsTheStart) {
    const StartCase s = GetParam();
    for (const QString &box : startBoxes(s.test)) {
        test::ProgramHarness fresh;
        fresh.controls.texts = c.texts;
        fresh.controls.texts[box] = "";
        s.start(fresh.program);
        EXPECT_TRUE(fresh.port.writes.isEmpty()) << box.toStdString();
        EXPECT_EQ(fresh.prompts.informations, QStringList{"Incorrect values!"}) << box.toStdString();
        EXPECT_EQ(fresh.controls.text(names::verdictLabel(1)), "PASS") << box.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TestStart,
    ::testing::Values(StartCase{TestKind::Khx, StartKhx, "!ATS;0300;1200;1500;2;0;#", true},
                      StartCase{TestKind::Pfc, StartPfc, "!FAMC;0200;1500;1200;0300;0;#", false},
                      StartCase{TestKind::Noise, StartNoise, "!NTS;0300;1200;1500;2;0;#", true},
                      StartCase{TestKind::Stb, StartStb, "!STS;0050;0200;#", true}),
    korvane::test::RowName());

TEST(TestStartBoxes, CheckedInTheirOrder) {
    EXPECT_EQ(startBoxes(TestKind::Khx),
              (QStringList{names::testEdit(1), names::testEdit(2), names::testEdit(3), names::testEdit(4),
                           names::testEdit(5)}));
    EXPECT_EQ(startBoxes(TestKind::Pfc),
              (QStringList{names::testEdit(6), names::testEdit(3), names::testEdit(2), names::testEdit(1),
                           names::testEdit(5)}));
    EXPECT_EQ(startBoxes(TestKind::Noise), startBoxes(TestKind::Khx));
    EXPECT_EQ(startBoxes(TestKind::Stb), (QStringList{names::testEdit(7), names::testEdit(6)}));
}

TEST(TestStartFields, SentAsTypedWithoutRangeChecks) {
    test::ProgramHarness h;
    const char *texts[] = {"5", "12", "9", "3", "1", "50", "5"};
    for (int i = 0; i < 7; ++i)
        h.controls.texts[names::testEdit(i + 1)] = texts[i];
    StartKhx(h.program);
    StartPfc(h.program);
    StartStb(h.program);
    EXPECT_EQ(h.port.writes, (QList<QByteArray>{"!ATS;0005;0012;0009;3;1;#", "!FAMC;0050;0009;0012;0005;1;#",
                                                "!STS;0005;0050;#"}));
}

} // namespace
