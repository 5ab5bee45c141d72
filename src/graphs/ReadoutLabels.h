#pragma once
#include "graphs/GraphFrame.h"

#include <QLatin1StringView>
#include <vector>

namespace korvane {

// One label of a graph page's read-out group: the layout makes it, the mouse fills and blanks it.
struct ReadoutLabel {
    QLatin1StringView name; // objectName of the label
    const char *caption;    // shown alone when the label is blank
};

// The labels of each read-out group, top to bottom.
const std::vector<ReadoutLabel> &ReadoutLabels(GraphKind kind);

} // namespace korvane
