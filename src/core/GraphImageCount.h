#pragma once

namespace korvane {

// The graph images are numbered 1..26 throughout: controls, sheets, files.
constexpr int GraphImageCount = 26;

} // namespace korvane
