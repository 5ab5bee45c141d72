#!/usr/bin/env bash
# Builds the Debian package build/korvane_<version>_<arch>.deb: the program, the stand simulator,
# korvane-floor, the desktop entry, the icon, the AppStream metadata and the manual pages, under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build --target korvane korvane-stand-sim korvane-floor korvane_docs
(cd build && cpack -G DEB >/dev/null)
ls build/korvane_*.deb
