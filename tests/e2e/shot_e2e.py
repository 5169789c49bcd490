#!/usr/bin/env python3
"""Plays one shot through the real game's window with scripted input and checks what the
game dumped and saved: one stroke, the ball moved from the start and came to rest, and the
saved game holds the rest with that stroke."""
import json
import os
import subprocess
import sys
import tempfile


def main():
    game, dump_tool, script = sys.argv[1:4]
    if not os.environ.get("DISPLAY"):
        print("no display: this test runs under xvfb-run (./test.sh does that)")
        return 77  # ctest counts it as skipped when SKIP_RETURN_CODE is 77
    with tempfile.TemporaryDirectory() as data:
        state = os.path.join(data, "state.json")
        run = subprocess.run([game, "--course", "0", "--fixed-dt", "0.02", "--frames", "600",
                              "--data-dir", data, "--script", script, "--dump-state", state],
                             capture_output=True, text=True, timeout=240)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print(f"the game exited with {run.returncode}")
            return 1
        with open(state) as f:
            dumped = json.load(f)
        failures = []
        def expect(what, ok):
            if not ok:
                failures.append(what)
        expect("one scene, the park's", dumped.get("scenes") == ["Park"])
        expect(f"one stroke (got {dumped.get('strokes')})", dumped.get("strokes") == 1)
        expect(f"aiming again (got {dumped.get('uiState')})", dumped.get("uiState") == "AimView")
        ball = dumped.get("ball", {})
        expect("the ball rests", ball.get("sleeping") is True)
        z = ball.get("position", [0, 0, -99])[2]
        expect(f"the ball went forward from the start at z = -2.5 (now {z:.2f})", z > -2.2)
        saved = subprocess.run([dump_tool, os.path.join(data, "park.dat")], capture_output=True, text=True)
        expect("the saved game reads", saved.returncode == 0)
        if saved.returncode == 0:
            record = json.loads(saved.stdout)
            expect(f"saved at rest (state {record['state']})", record["state"]["value__"] == 1)
            expect("saved with the stroke", record["currentTrackHits"] == 1)
        for f in failures:
            print("FAILED:", f)
        print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
