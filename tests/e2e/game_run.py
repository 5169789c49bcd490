"""What the end-to-end tests share: playing the real game once in a window with scripted
input and a fresh data folder, and reporting checks in the plain 'N passed, N failed' form."""
import json
import os
import subprocess

SKIPPED = 77  # ctest counts the test as skipped (SKIP_RETURN_CODE)

# A sanitizer build runs the game several times slower; the build sets this factor beside
# its longer ctest limits so the waits on the game here stretch alike.
TIMEOUT_SCALE = float(os.environ.get("MINIGOLF_TIMEOUT_SCALE", "1"))


def seconds(limit):
    """A wait on the game of `limit` seconds in a normal build, stretched for this build."""
    return limit * TIMEOUT_SCALE


def has_display():
    if os.environ.get("DISPLAY"):
        return True
    print("no display: this test runs under xvfb-run (./test.sh does that)")
    return False


def play(game, data, script, frames, extra=(), timeout=280):
    """Runs the game for `frames` frames of 0.02 s; returns its dumped state, or None when it failed."""
    state = os.path.join(data, "state.json")
    run = subprocess.run([game, *extra, "--fixed-dt", "0.02", "--frames", str(frames), "--data-dir", data,
                          "--script", script, "--dump-state", state],
                         capture_output=True, text=True, timeout=seconds(timeout))
    if run.returncode != 0:
        print(run.stdout, run.stderr)
        print(f"the game exited with {run.returncode}")
        return None
    with open(state) as f:
        return json.load(f)


def report(failures):
    for f in failures:
        print("FAILED:", f)
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0
