#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
# Every argument is passed to the game (see README.md for the flags).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINIGOLF_TESTS=OFF -DMINIGOLF_BENCH=OFF >/dev/null
cmake --build build-release --target minigolf -- -j"$(nproc)" | grep -v '^\[' || true
exec ./build-release/minigolf "$@"
