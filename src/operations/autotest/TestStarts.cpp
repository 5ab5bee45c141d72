/*
 * Builds a test's start frame from its parameter boxes, checks it and sends it to the stand. Box
 * names, order and field forms come from startLayout, which startBoxes and startFrame both follow.
 * StartTest finishes its checks before it changes anything, then hands the waiting start over to
 * TestStartSent.
 */
#include "operations/autotest/TestStarts.h"

#include "autotest/FieldRules.h"
#include "core/ControlNames.h"
#include "operations/autotest/TestRuns.h"
#include "operations/link/StandLink.h"
#include "operations/measure/ChannelDisplay.h"
#include "unit/ParameterTable.h"

namespace korvane {

namespace {

// Every start but PFC's sets every verdict to FAIL first.
bool marksAllFail(TestKind test) {
    return test != TestKind::Pfc;
}

// The results hold 200 steps; a longer sweep would put its later steps where they are read as
// other loads.
std::optional<QString> outOfStoreSteps(TestKind test, QByteArrayView frame) {
    if (isGridTest(test)) return std::nullopt;
    // The finished frame is parsed, so the check sees the steps the stand would get. A frame that
    // cannot be parsed is refused with the same message. Where 200 steps fit, 200 passes and 201
    // does not.
    const auto start = parseStartCommand(frame);
    if (start && start->second.steps >= 1 && start->second.steps <= SeriesPoints) return std::nullopt;
    return QStringLiteral("Steps must be 1 to %1: the results hold %1 steps.").arg(SeriesPoints);
}

} // namespace

QStringList startBoxes(TestKind test) {
    QStringList boxes;
    for (const StartField &f : startLayout(test).fields)
        boxes << names::testEdit(f.row->box);
    return boxes;
}

std::optional<QByteArray> startFrame(TestKind test, const std::function<QString(const QString &)> &boxText) {
    const StartLayout &layout = startLayout(test);
    QByteArray frame = layout.tag;
    for (const StartField &f : layout.fields) {
        const QString text = boxText(names::testEdit(f.row->box));
        if (text.isEmpty()) return std::nullopt;
        const bool fits = f.form == FieldForm::FourDigit ? appendFourDigitField(frame, text)
                                                         : appendOneCharField(frame, text);
        // A text its field form cannot take gives no frame, just as an empty box does, so both
        // lead to "Incorrect values!".
        if (!fits) return std::nullopt;
    }
    return frame + ";#";
}

void StartTest(Program &program, TestKind test) {
    // A click queued before the button went off must not send a second start.
    if (program.state.tests.phase(test) != RunningTests::Phase::Idle) return;
    const auto frame = startFrame(test, [&](const QString &box) { return program.controls.text(box); });
    if (!frame) {
        program.prompts.information(QStringLiteral("Incorrect values!"));
        return;
    }
    if (const auto steps = outOfStoreSteps(test, *frame)) {
        program.prompts.information(*steps);
        return;
    }
    // Verdicts change only once the frame is accepted; a refused start leaves the earlier ones on
    // display.
    if (marksAllFail(test)) MarkAllChannelsFail(program.controls);
    SendCommand(program, *frame);
    // Comes after the send: an exception from SendCommand leaves the test idle and its start
    // button as it was.
    TestStartSent(program.state, program.controls, test);
}

void StartKhx(Program &program) {
    StartTest(program, TestKind::Khx);
}
void StartPfc(Program &program) {
    StartTest(program, TestKind::Pfc);
}
void StartNoise(Program &program) {
    StartTest(program, TestKind::Noise);
}
void StartStb(Program &program) {
    StartTest(program, TestKind::Stb);
}

} // namespace korvane
