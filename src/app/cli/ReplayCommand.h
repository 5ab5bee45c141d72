#pragma once
#include "app/cli/CommandLine.h"

namespace korvane {

// `korvane --replay LOG [--save-data FILE]`: the log through the reply handling of a fresh
// program without a window or port; messages on standard error, a ReplayExit code.
int replayWithoutWindow(const CommandLine &line, int argc, char **argv);

} // namespace korvane
