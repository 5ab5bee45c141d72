#!/usr/bin/env bash
# Builds the Debian package build/korvane_<version>_<arch>.deb: the program, the stand simulator,
# the desktop entry, the icon and the AppStream metadata, installed under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build --target korvane korvane-stand-sim
(cd build && cpack -G DEB >/dev/null)
ls build/korvane_*.deb
