#!/usr/bin/env bash
# Builds the game for web browsers (WebAssembly + WebGL 2) into a static folder that any web
# server can serve: index.html, minigolf.js, minigolf.wasm, minigolf.data, the manifest, the
# icon and the service worker.
#
#   scripts/build-web.sh [OUTPUT_DIR]      (default: build-web/site)
#
# The libraries (SDL2, Bullet, FreeType, libogg, libvorbis, SDL2_mixer) are built once from
# Debian's source packages into a cache outside the checkout, keyed by their versions and by
# the recipe, and reused by every later run:
#   ${XDG_CACHE_HOME:-~/.cache}/minigolf-web/<key>/
# Set MINIGOLF_WEB_CACHE to put it elsewhere. Needs emscripten (scripts/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web/site}
jobs=${MINIGOLF_JOBS:-$(nproc)}
cache=${MINIGOLF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/minigolf-web}
export NODE_PATH=/usr/share/nodejs

command -v emcmake >/dev/null || { echo "build-web: emscripten is missing (run scripts/install-deps.sh)" >&2; exit 1; }

# Debian's source packages, through a private apt state in the cache: the system's own
# sources and lists stay as they are, and apt checks every download against the signed index.
apt_state=$cache/apt
mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial" "$apt_state/sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] && sed 's/^Types: .*/Types: deb-src/' "$f" >"$apt_state/sources/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_state/sources/from-sources-list.list" || true
fi
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_state/sources"
          -o "Dir::State::Lists=$apt_state/lists" -o "Dir::Cache=$apt_state/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=$(id -un)")
packages=(libsdl2 bullet freetype libogg libvorbis libsdl2-mixer)

versions() { apt-cache "${apt_opts[@]}" showsrc --only-source "${packages[@]}" 2>/dev/null |
             awk '/^Package:/{p=$2} /^Version:/{print p"="$2}' | sort -u; }
if [ -z "$(versions)" ] || [ -n "${MINIGOLF_WEB_REFRESH:-}" ]; then
  apt-get "${apt_opts[@]}" -qq update
fi
# The newest version of each package the lists offer.
pinned=$(versions | sort -t= -k1,1 -k2,2V | awk -F= '{v[$1]=$2} END{for (p in v) print p"="v[p]}' | sort)
[ "$(echo "$pinned" | wc -l)" -eq ${#packages[@]} ] || { echo "build-web: source packages not found:" >&2; echo "$pinned" >&2; exit 1; }
key=$( { echo "$pinned"; emcc --version | sed -n 1p; cat "$root/scripts/web/build-deps.sh"; } | sha256sum | cut -c1-16)
prefix=$cache/$key/prefix

if [ ! -e "$prefix/.complete" ]; then
  echo "build-web: building the libraries for wasm once (cached in $cache/$key)"
  src=$cache/$key/src
  mkdir -p "$src"
  ( cd "$src"
    for pv in $pinned; do
      p=${pv%%=*} v=${pv#*=}
      ls "$src/${p}_${v#*:}.dsc" >/dev/null 2>&1 || apt-get "${apt_opts[@]}" -qq source --download-only "$p=$v"
      dir=$(find . -maxdepth 1 -type d -name "${p}-[0-9]*" | head -n1)
      [ -n "$dir" ] || dpkg-source -x --no-check "${p}_${v#*:}.dsc" >/dev/null
    done )
  "$root/scripts/web/build-deps.sh" "$src" "$prefix" "$jobs"
  touch "$prefix/.complete"
  rm -rf "$src"
fi

# The game.
build=$root/build-web/cmake
mkdir -p "$root/build-web"   # a clean checkout has no build folder yet
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINIGOLF_WEB_PREFIX="$prefix" \
  -Wno-dev >"$root/build-web/configure.log" 2>&1 || { tail -40 "$root/build-web/configure.log" >&2; exit 1; }
cmake --build "$build" --target minigolf -j"$jobs" | { grep -v '^\[' || true; }
[ -f "$build/minigolf.wasm" ] || { echo "build-web: the build made no minigolf.wasm" >&2; exit 1; }

mkdir -p "$out"
cp "$build/minigolf.js" "$build/minigolf.wasm" "$build/minigolf.data" "$out/"
cp "$root/app/web/index.html" "$root/app/web/manifest.webmanifest" "$root/app/web/icon.svg" "$out/"
# The service worker's cache is named after this build, so a new build replaces the old one.
version=$(cat "$out/minigolf.js" "$out/minigolf.wasm" "$out/minigolf.data" "$out/index.html" | sha256sum | cut -c1-12)
sed "s/@BUILD@/$version/" "$root/app/web/service-worker.js" >"$out/service-worker.js"
echo "build-web: $out"
