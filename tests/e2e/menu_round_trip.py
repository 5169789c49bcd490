#!/usr/bin/env python3
"""From the title screen through a course and back, with scripted input in a real window:
confirm the data notice, start a new game, take a shot, pause, quit to the menu. The menu
must then offer to continue the course that has a saved game."""
import json
import os
import subprocess
import sys
import tempfile


def main():
    game, script = sys.argv[1:3]
    if not os.environ.get("DISPLAY"):
        print("no display: this test runs under xvfb-run (./test.sh does that)")
        return 77
    with tempfile.TemporaryDirectory() as data:
        state = os.path.join(data, "state.json")
        run = subprocess.run([game, "--fixed-dt", "0.02", "--frames", "700", "--data-dir", data,
                              "--script", script, "--dump-state", state],
                             capture_output=True, text=True, timeout=280)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            print(f"the game exited with {run.returncode}")
            return 1
        with open(state) as f:
            dumped = json.load(f)
        failures = []
        if dumped.get("scenes") != ["TicketMainMenu"]:
            failures.append(f"back in the menu (scenes {dumped.get('scenes')})")
        if dumped.get("selectedLevel") != 0:
            failures.append("the park selected")
        if dumped.get("continueEnabled") is not True:
            failures.append("continue offered for the saved park game")
        if not os.path.exists(os.path.join(data, "park.dat")):
            failures.append("park.dat kept")
        if any(l["level"] == "error" for l in dumped.get("log", [])):
            failures.append("no error lines")
        for f in failures:
            print("FAILED:", f)
        print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
