#!/usr/bin/env python3
"""Plays one shot through the real game's window with scripted input and checks what the
game dumped and saved: one stroke, the ball moved from the start and came to rest, and the
saved game holds the rest with that stroke."""
import json
import os
import subprocess
import sys
import tempfile

from game_run import SKIPPED, has_display, play, report


def main():
    game, dump_tool, script = sys.argv[1:4]
    if not has_display():
        return SKIPPED
    with tempfile.TemporaryDirectory() as data:
        dumped = play(game, data, script, 600, extra=("--course", "0"), timeout=240)
        if dumped is None:
            return 1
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
        return report(failures)


if __name__ == "__main__":
    sys.exit(main())
