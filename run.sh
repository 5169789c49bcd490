#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game.
# Every argument is passed to the game (see README.md for the flags).
#   ./run.sh --web [--lan] [--port N]: builds the browser version and serves it on
#   127.0.0.1 (with --lan: on every network address, for a phone on the same network).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ "${1:-}" = "--web" ]; then
  shift
  host=127.0.0.1 port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --lan) host=0.0.0.0 ;;
      --port) port=$2; shift ;;
      *) echo "run.sh --web: unknown option $1 (use --lan, --port N)" >&2; exit 2 ;;
    esac
    shift
  done
  ./scripts/build-web.sh build-web/site
  if [ "$host" = 0.0.0.0 ]; then
    for ip in $(hostname -I 2>/dev/null); do echo "run.sh: on a phone on this network, open http://$ip:$port/"; done
  fi
  echo "run.sh: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind "$host" --directory build-web/site
fi
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMINIGOLF_TESTS=OFF -DMINIGOLF_BENCH=OFF >/dev/null
cmake --build build-release --target minigolf -- -j"$(nproc)" | grep -v '^\[' || true
exec ./build-release/minigolf "$@"
