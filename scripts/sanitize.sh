#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of their own (build-sanitize/, or $1) and runs the whole suite there. Any report
# fails the run: UBSan stops at the first finding, ASan at the first bad access, and
# LeakSanitizer at exit, except for the leaks inside system libraries listed in
# scripts/lsan.supp (the dbus session SDL opens).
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

# verify_asan_link_order=0: the preload below comes before the sanitizer's own library.
# The fast (frame pointer) unwinder on every allocation, the default: the slow one deadlocks
# in the tests that draw. llvmpipe registers the unwind tables of each shader it compiles
# with libgcc, whose lookup then allocates while holding its own lock, and that allocation
# unwinds again into the same lookup and waits on that lock for ever.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# Mesa unloads its DRI driver at exit, before LeakSanitizer looks: the driver's globals are
# gone, so whatever they still held reads as leaked, from a module no report can name.
# Kept loaded, those blocks stay reachable and only real leaks are left. Only the tests get
# the preload; the X server and xvfb-run's helpers have no use for it.
preload=()
dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -e "$dri" ] && preload=("LD_PRELOAD=$dri${LD_PRELOAD:+:$LD_PRELOAD}")
in_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  else
    "$@"
  fi
}
cd "$build"
# The test time limits of this build are six times the usual ones (tests/CMakeLists.txt).
if in_display env "${preload[@]}" ctest -j "$jobs" --output-on-failure; then
  echo "sanitize: the whole suite ran clean"
else
  echo "sanitize: FAILED (see the reports above)"
  exit 1
fi
