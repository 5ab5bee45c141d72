/*
 * Checks how the parameter boxes become the start commands sent to the stand, from single fields
 * up to whole frames. TestStart presses each start with typical values and compares the bytes
 * written, then spoils one box at a time and expects nothing to be sent. startBoxes() names the
 * boxes a test reads, in field order, and several cases lean on it to decide which box to empty.
 * The last test sends one set of values through the boxes, the settings, the start frame and the
 * parser, and expects the same values back.
 */
#include "autotest/FieldRules.h"
#include "core/ControlNames.h"
#include "operations/autotest/TestStarts.h"
#include "operations/settings/SettingsFile.h"
#include "support/ParameterBoxes.h"
#include "support/ProgramHarness.h"
#include "unit/ParameterTable.h"

#include <gtest/gtest.h>
#include <optional>

using namespace korvane;

namespace {

// A text longer than its field is refused, never cut or sent wider: the stand would read
// another value ("10" rails as 1).
TEST(FieldRules, FieldsPadOrRefuseWhatDoesNotFit) {
    // In each row nullopt means the append must refuse. Four-digit fields are filled with zeros on
    // the left, so "50" becomes ";0050" and "0300" stays as it is; a one-character field takes a
    // single character as typed.
    const struct {
        bool (*append)(QByteArray &, const QString &);
        const char *text;
        std::optional<QByteArray> field;
    } cases[] = {
        {appendFourDigitField, "5", ";0005"},     {appendFourDigitField, "50", ";0050"},
        {appendFourDigitField, "300", ";0300"},   {appendFourDigitField, "1200", ";1200"},
        {appendFourDigitField, "0300", ";0300"},  {appendFourDigitField, "12345", std::nullopt},
        {appendOneCharField, "2", ";2"},          {appendOneCharField, "0", ";0"},
        {appendOneCharField, "10", std::nullopt}, {appendOneCharField, "12", std::nullopt},
    };
    for (const auto &c : cases) {
        // The frame starts with some content so that a refused append can be seen to leave it
        // untouched: for "12345" it must still be "!X" afterwards.
        QByteArray frame = "!X";
        const bool fits = c.append(frame, c.text);
        EXPECT_EQ(fits, c.field.has_value()) << c.text;
        EXPECT_EQ(frame, "!X" + c.field.value_or(QByteArray())) << c.text;
    }
}

struct StartCase {
    TestKind test;
    void (*start)(Program &);
    const char *frame;
    // Whether pressing start sets the verdict labels to FAIL before any result arrives. The PFC
    // start leaves them alone.
    bool marksAllFail;
};

void PrintTo(const StartCase &c, std::ostream *os) {
    *os << c.frame;
}

class TestStart : public ::testing::TestWithParam<StartCase> {
protected:
    TestStart() {
        test::typeParameters(c, test::TypicalParameters);
        // A mark from an earlier result, so a test can tell whether the start overwrote it.
        c.texts[names::verdictLabel(1)] = "PASS";
    }
    test::ProgramHarness h;
    // Refers into h, so h has to be declared first: members are initialised in the order of their
    // declaration.
    test::RecordingControls &c = h.controls;
};

TEST_P(TestStart, SendsFrameFromTheBoxes) {
    const StartCase s = GetParam();
    s.start(h.program);
    EXPECT_EQ(h.port.writes, QList<QByteArray>{s.frame});
    EXPECT_TRUE(h.prompts.informations.isEmpty());
    EXPECT_EQ(c.text(names::verdictLabel(1)), s.marksAllFail ? "FAIL" : "PASS");
    // Label 11 is read as well as label 1, to see that the marking goes beyond the first label.
    EXPECT_EQ(c.text(names::verdictLabel(11)), s.marksAllFail ? "FAIL" : "");
}

TEST_P(TestStart, BoxesItDoesNotReadMayBeEmpty) {
    const StartCase s = GetParam();
    const QStringList read = startBoxes(s.test);
    // For Khx this empties boxes 6 and 7, for PFC boxes 4 and 7, for +5Vstb boxes 1 to 5. The
    // frame has to stay the same byte for byte.
    for (int i = 1; i <= 7; ++i)
        if (!read.contains(names::testEdit(i))) c.texts[names::testEdit(i)] = "";
    s.start(h.program);
    EXPECT_EQ(h.port.writes, QList<QByteArray>{s.frame});
}

// Empty, or longer than any field (settings.ini fills the boxes beyond their length).
TEST_P(TestStart, AnyBoxItReadsThatIsEmptyOrTooLongStopsTheStart) {
    const StartCase s = GetParam();
    // Every round takes a fresh program with the good texts copied in and spoils a single box, so
    // a refusal can be pinned on that box. Five characters are too long for the four-digit and the
    // one-character fields alike.
    for (const QString &box : startBoxes(s.test))
        for (const QString &text : {QString(), QStringLiteral("12345")}) {
            const std::string row = box.toStdString() + " \"" + text.toStdString() + "\"";
            test::ProgramHarness fresh;
            fresh.controls.texts = c.texts;
            fresh.controls.texts[box] = text;
            s.start(fresh.program);
            EXPECT_TRUE(fresh.port.writes.isEmpty()) << row;
            EXPECT_EQ(fresh.prompts.informations, QStringList{"Incorrect values!"}) << row;
            // The old verdict has to survive, so the boxes must be checked before the labels are
            // set to FAIL.
            EXPECT_EQ(fresh.controls.text(names::verdictLabel(1)), "PASS") << row;
        }
}

// The frames follow the box order of each test. PFC reads boxes 6, 3, 2, 1 and 5, so steps 200,
// total 1500, high 1200, low 300 and type 0 give "!FAMC;0200;1500;1200;0300;0;#".
INSTANTIATE_TEST_SUITE_P(
    Starts, TestStart,
    ::testing::Values(StartCase{TestKind::Khx, StartKhx, "!ATS;0300;1200;1500;2;0;#", true},
                      StartCase{TestKind::Pfc, StartPfc, "!FAMC;0200;1500;1200;0300;0;#", false},
                      StartCase{TestKind::Noise, StartNoise, "!NTS;0300;1200;1500;2;0;#", true},
                      StartCase{TestKind::Stb, StartStb, "!STS;0050;0200;#", true}),
    korvane::test::RowName());

// This order is also the order of the fields in the frame, so changing it changes what the stand
// reads.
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
    // The high power of 12 lies above the total of 9 and is sent all the same; only the width of a
    // text can stop a start.
    test::typeParameters(h.controls, {.lowPower = 5,
                                      .highPower = 12,
                                      .totalPower = 9,
                                      .rails = 3,
                                      .psuType = 1,
                                      .steps = 50,
                                      .stbPower = 5});
    StartKhx(h.program);
    StartPfc(h.program);
    StartStb(h.program);
    EXPECT_EQ(h.port.writes, (QList<QByteArray>{"!ATS;0005;0012;0009;3;1;#", "!FAMC;0050;0009;0012;0005;1;#",
                                                "!STS;0005;0050;#"}));
}

// A value of its own for every parameter, so two rows that swapped a box, a key or a field
// cannot both come back right.
TEST(ParameterTable, EveryParameterRoundTripsThroughSettingsStartFrameAndParse) {
    // Rails and type have one digit because their fields hold one character; a larger value would
    // make startFrame refuse.
    const TestParameters distinct{.lowPower = 101,
                                  .highPower = 202,
                                  .totalPower = 303,
                                  .rails = 4,
                                  .psuType = 5,
                                  .steps = 66,
                                  .stbPower = 77};
    test::ProgramHarness typed;
    test::typeParameters(typed.controls, distinct);
    SaveAutoTestSettings(typed.program);
    EXPECT_EQ(parametersOf(typed.state->settings.autoTest), distinct);

    test::ProgramHarness read;
    // Both programs use the same folder, so what the first one saved is what the second one loads.
    // Its own boxes were never typed into.
    read.state->basePath = typed.state->basePath;
    LoadAutoTestSettings(read.program);
    EXPECT_EQ(parametersOf(read.state->settings.autoTest), distinct);
    // row.parameter is a pointer to member, so distinct.*row.parameter picks the value belonging
    // to that row's box.
    for (const ParameterRow &row : ParameterRows)
        EXPECT_EQ(read.controls.text(names::testEdit(row.box)), QString::number(distinct.*row.parameter))
            << row.key.data();

    for (TestKind test : AllTests) {
        // The frame is built from the boxes of the second program, so an error in saving or
        // loading would show here too.
        const auto frame = startFrame(test, [&](const QString &box) { return read.controls.text(box); });
        ASSERT_TRUE(frame) << testName(test);
        const auto parsed = parseStartCommand(*frame);
        ASSERT_TRUE(parsed) << frame->constData();
        EXPECT_EQ(parsed->first, test) << frame->constData();
        // The frame carries the parameters of its layout; the others read as 0.
        TestParameters carried;
        // For +5Vstb only stbPower 77 and steps 66 are carried, and the other five parameters are
        // expected as 0.
        for (const StartField &f : startLayout(test).fields)
            carried.*f.row->parameter = distinct.*f.row->parameter;
        EXPECT_EQ(parsed->second, carried) << frame->constData();
    }
}

} // namespace
