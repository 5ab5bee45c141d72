#include "operations/receive/ReceiveText.h"

#include "core/ControlNames.h"
#include "link/FrameAssembler.h"
#include "link/ReplyDispatcher.h"
#include "operations/link/StandLink.h"
#include "operations/receive/WindowStandView.h"

#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace korvane {

namespace {

// Every failed frame is logged; the first of a chunk is shown in a box after the chunk, unless a
// box is already open, in which case the status bar counts it.
void frameFailed(Program &program, QByteArrayView frame, const QString &text,
                 std::optional<QString> &boxText) {
    QByteArray line = "Not executed: ";
    line += frame;
    line += " (" + text.toLatin1() + ")";
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    LinkState &link = program.state.link;
    if (!link.FailureBoxOpen && !boxText) {
        boxText = text;
        link.FailuresNotShown = 0;
        program.controls.setText(names::statusPanel(2), QString());
        return;
    }
    ++link.FailuresNotShown;
    program.controls.setText(names::statusPanel(2),
                             QStringLiteral("More errors: %1").arg(link.FailuresNotShown));
}

void showFailure(Program &program, const QString &text) {
    // The box is modal: a stand repeating the bad frame must not stack one box on another.
    LinkState &link = program.state.link;
    link.FailureBoxOpen = true;
    const auto closed = qScopeGuard([&link] { link.FailureBoxOpen = false; });
    program.prompts.failure(text);
}

} // namespace

void ShowFailureAfterHandler(Program &program, const QString &text) {
    program.state.link.FailureBoxOpen = true;
    QTimer::singleShot(0, &program.port, [&program, text] { showFailure(program, text); });
}

void ReceiveText(Program &program, QByteArrayView chunk, FailureBox box) {
    QByteArray line = "Received: ";
    line += chunk;
    WriteLogLine(program.state, line);
    program.controls.appendDebugLine(QString::fromLatin1(line));
    std::optional<QString> boxText;
    WindowStandView view(program);
    FrameAssembler(program.state.link.RxPending).feed(chunk, [&](QByteArrayView frame) {
        // A bad frame ends alone: the frames after it may hold points and end replies.
        try {
            ReplyDispatcher(view, frame);
        } catch (const Failure &failure) {
            frameFailed(program, frame, failure.text(), boxText);
        }
    });
    if (!boxText) return;
    if (box == FailureBox::AfterHandler)
        ShowFailureAfterHandler(program, *boxText);
    else
        showFailure(program, *boxText);
}

} // namespace korvane
