// Received text cut into chunks: framing, pending-text joining and every reply handler.
// Input: a series of <length byte><that many bytes> chunks; a short last chunk takes the rest.
#include "FuzzApplication.h"
#include "operations/receive/ReceiveText.h"
#include "support/MemoryPort.h"
#include "support/RecordingControls.h"
#include "support/ScriptedPrompts.h"

#include <QByteArray>

using namespace korvane;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ProgramState &state = fuzz::freshInstance<ProgramState>();
    test::RecordingControls controls; // no "PC" page index: graph repaints draw nothing
    test::MemoryPort port;
    port.opened = true;
    test::ScriptedPrompts prompts;
    Program program{state, controls, port, prompts};
    state.link.PortOpen = true;

    QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<QByteArray> chunks;
    qsizetype at = 0;
    while (at < input.size()) {
        const qsizetype length = static_cast<uint8_t>(input[at++]);
        chunks << input.mid(at, length);
        at += length;
    }
    for (const QByteArray &chunk : chunks)
        RunHandler(program, [&] { ReceiveText(program, chunk); });
    return 0;
}
