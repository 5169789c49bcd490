#!/usr/bin/env bash
# The browser end-to-end test: builds the web version (scripts/build-web.sh; the first run
# also builds the libraries for wasm, once) and plays it by touch in headless Chromium
# shaped like a phone (tests/web/e2e.js). Pictures of the run go to build-web/pictures.
# Emscripten, Chromium and npm come from scripts/install-deps.sh; when one is missing this
# fails rather than skips, so a broken setup cannot pass unseen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in emcmake chromium node npm; do
  command -v "$tool" >/dev/null || { echo "test-web: FAILED: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
"$root/scripts/build-web.sh" "$root/build-web/site"
# puppeteer-core, pinned by the lock file; it drives Debian's chromium (no browser download).
( cd "$root/tests/web" && [ -d node_modules/puppeteer-core ] ||
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error )
cd "$root/tests/web"
exec node e2e.js "$root/build-web/site" "$root/build-web/pictures"
