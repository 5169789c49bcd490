#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of their own (build-sanitize/, or $1) and runs the whole suite there. Any report
# fails the run: UBSan stops at the first finding, ASan at the first bad access, and
# LeakSanitizer at exit, except for the leaks inside system libraries listed in
# scripts/lsan.supp (the dbus session SDL opens, Mesa's software renderer, fontconfig).
#
#   scripts/sanitize.sh [BUILD_DIR]     (needs what scripts/install-deps.sh installs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-sanitize"}
jobs=${MINIGOLF_JOBS:-6}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMINIGOLF_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
cd "$build"
run=(ctest -j "$jobs" --output-on-failure --timeout 1500)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
