#!/usr/bin/env bash
# Builds the game's C and C++ libraries for WebAssembly from Debian's own source packages
# into PREFIX (include/, lib/, lib/pkgconfig/, share/cmake/). Called by scripts/build-web.sh,
# which keys PREFIX by the packages' versions so that this runs once per version set.
#
# Debian's emscripten has a frozen cache: it cannot build or fetch its own ports, so every
# library the game links is built here and linked by path.
#
# usage: build-deps.sh SOURCES_DIR PREFIX JOBS
set -euo pipefail
src=$1 prefix=$2 jobs=$3
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake"
export NODE_PATH=/usr/share/nodejs
export CFLAGS="-O2" CXXFLAGS="-O2"

# cmake_lib NAME SOURCE_SUBDIR [cmake args...]: configure, build and install one library.
cmake_lib() {
  local name=$1 dir=$2; shift 2
  # A stamp per library, so that a run cut short goes on where it stopped.
  [ -e "$prefix/.built-$name" ] && return 0
  echo "build-web: building $name for wasm"
  local build="$src/build-$name"
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -Wno-dev "$@" >"$build.log" 2>&1 \
    || { tail -40 "$build.log"; return 1; }
  cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 || { tail -40 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -40 "$build.log"; return 1; }
  touch "$prefix/.built-$name"
}

one() { local d; d=$(find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1); [ -n "$d" ] || { echo "build-web: no source for $1" >&2; exit 1; }; echo "$d"; }

# SDL's threads would need pthreads (SharedArrayBuffer and cross-origin isolation headers
# on every host): the game runs on the browser's one thread instead.
cmake_lib sdl2 "$(one libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

cmake_lib bullet "$(one bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

cmake_lib freetype "$(one freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# Ogg's configure step runs size checks that cannot execute under emscripten: give it wasm32's.
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=("-D${t%%:*}_SIZE=${t##*:}" "-DHAVE_${t%%:*}_SIZE=TRUE")
done
cmake_lib ogg "$(one libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"

cmake_lib vorbis "$(one libvorbis)" -DBUILD_TESTING=OFF

cmake_lib sdl2_mixer "$(one libsdl2-mixer)" -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
# SDL2_mixer writes a pkg-config file only for its shared library; the game finds it by one.
cat >"$prefix/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SDL2_mixer
Description: SDL2_mixer built for wasm (Ogg Vorbis and WAVE)
Version: 2
Requires: sdl2 vorbisfile vorbis ogg
Libs: -L\${libdir} -lSDL2_mixer
Cflags: -I\${includedir}/SDL2
PC

# Header-only libraries come from the host's Debian packages; their CMake package files are
# relocatable, so they are copied beside the headers.
for h in glm nlohmann CLI stb; do cp -r "/usr/include/$h" "$prefix/include/"; done
for c in glm nlohmann_json CLI11; do cp -r "/usr/share/cmake/$c" "$prefix/share/cmake/"; done
