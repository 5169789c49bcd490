#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through CTest.
# Rendering tests need a display: the suite runs under Xvfb with Mesa's software OpenGL.
# Then the browser build is played in headless Chromium (scripts/test-web.sh; its first run
# builds the libraries for wasm into ~/.cache, later runs reuse them).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -- -j"$(nproc)"
cd build
export LIBGL_ALWAYS_SOFTWARE=1
status=0
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
cd ..
if [ $# -eq 0 ] || [ -n "${MINIGOLF_WEB_TEST:-}" ]; then  # a chosen subset (-R ...) skips the browser
  ./scripts/test-web.sh || status=1
fi
exit $status
