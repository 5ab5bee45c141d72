/*
 * Turns the contents of the parameter boxes into a test's start command and sends it. One table
 * gives each test its tag, its boxes and their order, and both startBoxes and startFrame read it,
 * so the list of boxes and the frame agree. StartTest runs the whole path: check that the test is
 * idle, build the frame, send it, then report the start through TestStartSent.
 */
#include "autotest/TestStarts.h"

#include "autotest/FieldRules.h"
#include "autotest/TestRuns.h"
#include "link/Link.h"
#include "measure/ChannelDisplay.h"

#include <array>
#include <vector>

namespace korvane {

namespace {

enum class Form { FourDigit, OneChar };

struct Field {
    const char *box;
    Form form;
};

struct StartCommand {
    const char *tag;
    std::vector<Field> fields; // also the order of the input check
    bool marksAllFail;
};

// The enum's number picks the row, so the rows must follow the order of TestKind's values, and a
// further test needs its row here.
const StartCommand &commandOf(TestKind test) {
    static const std::array<StartCommand, 4> commands{{
        {"!ATS",
         {{"ATEdit1", Form::FourDigit},
          {"ATEdit2", Form::FourDigit},
          {"ATEdit3", Form::FourDigit},
          {"ATEdit4", Form::OneChar},
          {"ATEdit5", Form::OneChar}},
         true},
        {"!FAMC",
         {{"ATEdit6", Form::FourDigit},
          {"ATEdit3", Form::FourDigit},
          {"ATEdit2", Form::FourDigit},
          {"ATEdit1", Form::FourDigit},
          {"ATEdit5", Form::OneChar}},
         false},
        {"!NTS",
         {{"ATEdit1", Form::FourDigit},
          {"ATEdit2", Form::FourDigit},
          {"ATEdit3", Form::FourDigit},
          {"ATEdit4", Form::OneChar},
          {"ATEdit5", Form::OneChar}},
         true},
        {"!STS", {{"ATEdit7", Form::FourDigit}, {"ATEdit6", Form::FourDigit}}, true},
    }};
    return commands[static_cast<size_t>(test)];
}

} // namespace

QStringList startBoxes(TestKind test) {
    QStringList boxes;
    for (const Field &f : commandOf(test).fields)
        boxes << QLatin1String(f.box);
    return boxes;
}

// The first empty box ends the build with no frame at all. With "120" in ATEdit7 and "5" in
// ATEdit6 the last row gives "!STS;0120;0005;#".
std::optional<QByteArray> startFrame(TestKind test, const std::function<QString(const QString &)> &boxText) {
    const StartCommand &command = commandOf(test);
    QByteArray frame = command.tag;
    for (const Field &f : command.fields) {
        const QString text = boxText(QLatin1String(f.box));
        if (text.isEmpty()) return std::nullopt;
        if (f.form == Form::FourDigit)
            appendFourDigitField(frame, text);
        else
            appendOneCharField(frame, text);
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
    // Done only once the frame exists, so a start given up over an empty box leaves the channels
    // as they were.
    if (commandOf(test).marksAllFail) MarkAllChannelsFail(program.controls);
    SendCommand(program, *frame);
    TestStartSent(program, test);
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
