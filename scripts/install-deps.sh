#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the game needs.
# Idempotent and quiet when everything is present; runs apt-get update only when
# something is missing; uses sudo only when not root.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ clang cmake ninja-build pkg-config git python3
  # libFuzzer and the sanitizer runtimes for clang (fuzz builds)
  libclang-rt-dev
  # engine libraries
  libsdl2-dev libsdl2-mixer-dev libvorbis-dev libbullet-dev libglm-dev libfreetype-dev
  libepoxy-dev libstb-dev nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev
  # fonts
  fonts-comfortaa fonts-material-design-icons-iconfont
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  # MS-NRBF peer for interop tests
  mono-mcs mono-runtime libmono-corlib4.5-cil libmono-system4.0-cil
  # asset tools (sound generation, inspection)
  sox libsox-fmt-all vorbis-tools python3-numpy
  # checks the desktop entry that cmake --install puts in place
  desktop-file-utils
  # the browser build (scripts/build-web.sh: dpkg-source unpacks the libraries' sources)
  # and its end-to-end test in headless Chromium
  emscripten chromium dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm fetches the browser test's driver (puppeteer-core). A Node.js from elsewhere may
# bring its own npm; Debian's is only needed when there is none.
command -v npm >/dev/null || missing+=(npm)

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
