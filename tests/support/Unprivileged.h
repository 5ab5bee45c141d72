#pragma once

namespace korvane::test {

// File permissions do not stop root, and CI runs as root. Run as root, this runs the current test
// again in a child process as the unprivileged user "nobody", reports the child's outcome as this
// test's and returns true: the caller then returns at once. Not run as root, it returns false and
// the test goes on here.
bool rerunUnprivileged();

} // namespace korvane::test
