#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, only when missing.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-serialport-dev libgl-dev zlib1g-dev
          libgtest-dev libbenchmark-dev fonts-dejavu-core xvfb xauth clang-format
          libqt6sql6-sqlite libqt6sql6-psql postgresql
          desktop-file-utils appstream dpkg-dev poppler-utils
          pkg-config libmicrohttpd-dev openssl qt6-websockets-dev chromium lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
